#include "lumavex/files/CableCatalogue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "lumavex/fields/ImpedanceText.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/fields/TextHelpers.h"
#include "lumavex/files/TextFile.h"

namespace lumavex {

namespace {

constexpr std::size_t kPieceChars = 997;
constexpr std::size_t kCommentChars = 900;

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// A problem of the catalogue as a whole, its message complete.
Problem catalogueProblem(Problem problem, const std::filesystem::path& path,
                         std::string_view usual) {
    if (problem.message.empty()) {
        problem.message = std::string(usual) + ": " + path.string();
        if (!problem.reason.empty()) {
            problem.message += ": " + problem.reason;
        }
    }
    return problem;
}

}  // namespace

std::string_view cableNameOf(std::string_view record) {
    return record.substr(0, record.find(';'));
}

bool catalogueHolds(const TextList& lines, std::string_view name) {
    TextList::Reader records(lines);
    for (std::size_t i = 0; i < lines.count(); ++i) {
        if (cableNameOf(records.next()) == name) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> cableNameProblem(std::string_view name) {
    if (name.empty()) {
        return "the cable's name is empty";
    }
    if (name.size() > kCableNameChars) {
        return "the cable's name is longer than " + std::to_string(kCableNameChars) + " characters";
    }
    if (name.find(';') != std::string_view::npos) {
        return "the cable's name holds a ';', which ends a name in the catalogue";
    }
    if (std::any_of(name.begin(), name.end(), isControl)) {
        return "the cable's name holds a control character";
    }
    if (name.front() == ' ' || name.back() == ' ') {
        return "the cable's name begins or ends with a space";
    }
    return std::nullopt;
}

Result<> appendCableRecord(const std::filesystem::path& path, std::string_view record,
                           std::span<const std::string> comments, WriteFault fault) {
    const std::string_view name = cableNameOf(record);
    if (const std::optional<std::string> problem = cableNameProblem(name)) {
        return failure(ProblemKind::BadValue, *problem);
    }
    std::string bytes;
    if (Result<std::string> read = readFileBytes(path, true)) {
        bytes = std::move(read).value();
    } else if (read.problem().kind != ProblemKind::FileMissing) {
        return catalogueProblem(read.problem(), path, kFileOpen);
    }
    AppState existing;
    std::string text = bytes;
    dropCarriageReturns(text);
    loadCableCatalogueText(existing, text);
    if (catalogueHolds(existing.cableLines, name)) {
        return failure(ProblemKind::BadValue, "the catalogue " + path.string() +
                                                  " already holds a cable named '" +
                                                  std::string(name) + "'");
    }
    const std::size_t firstEnd = bytes.find('\n');
    const std::string_view end =
        firstEnd == std::string::npos || (firstEnd > 0 && bytes[firstEnd - 1] == '\r') ? "\r\n"
                                                                                       : "\n";
    if (!bytes.empty() && bytes.back() != '\n') {
        bytes += end;
    }
    for (const std::string& comment : comments) {
        std::string line = ";" + comment.substr(0, kCommentChars);
        std::replace_if(line.begin(), line.end(), isControl, '?');
        bytes += line;
        bytes += end;
    }
    bytes += record;
    bytes += end;
    if (Result<> written = replaceFile(path, bytes, fault); !written) {
        return catalogueProblem(written.problem(), path, kFileWrite);
    }
    return {};
}

bool loadCableCatalogue(AppState& state, const std::filesystem::path& path) {
    if (const std::optional<std::string> text = readTextFile(path)) {
        return loadCableCatalogueText(state, *text);
    }
    return !state.cableLines.empty();
}

bool loadCableCatalogueText(AppState& state, std::string_view text) {
    forEachPiece(text, kPieceChars, [&state](std::string_view piece) {
        piece = piece.substr(0, piece.find('\r'));
        piece = piece.substr(0, piece.find('\n'));
        if (!piece.empty() && piece.front() == ';') {
            return;
        }
        state.cableLines.appendText(piece);
    });
    return !state.cableLines.empty();
}

CableRecord parseCableRecord(std::string_view record) {
    CableRecord cable;
    // Each field starts one past where the previous one stopped; copyUntil takes a start beyond
    // the end as 0, which is how a record with too few separators repeats its first field.
    std::size_t stop = copyUntil(record, 0, cable.name, ';');
    stop = copyUntil(record, static_cast<std::int64_t>(stop) + 1, cable.zoText, ';');
    stop = copyUntil(record, static_cast<std::int64_t>(stop) + 1, cable.vfText, ';');
    cable.zo = decimalValue(cable.zoText);
    cable.velocityFactor = decimalValue(cable.vfText);

    // The fields after the velocity factor exist only where a separator follows it; unlike the
    // first three they never start again at the beginning of the record: the loss fields k1, k2
    // and k0, then the voltage rating. Fields after the seventh are not read.
    std::string_view rest = record.substr(std::min(stop, record.size()));
    std::array<std::string_view, 4> fields;
    std::size_t given = 0;
    for (; given < fields.size() && !rest.empty() && rest.front() == ';'; ++given) {
        rest.remove_prefix(1);
        fields[given] = rest.substr(0, rest.find(';'));
        rest.remove_prefix(fields[given].size());
    }
    const auto blank = [](std::string_view field) {
        return field.find_first_not_of(' ') == std::string_view::npos;
    };
    // A loss field that is not a number of 0 or more (a note such as a maker's part number, which
    // older catalogues put there) leaves the whole cable without loss; an empty one counts as 0.
    double* const losses[] = {&cable.k1, &cable.k2, &cable.k0};
    for (std::size_t i = 0; i < std::min<std::size_t>(given, 3); ++i) {
        if (blank(fields[i])) {
            continue;
        }
        const double value = decimalValue(fields[i]);
        if (!beginsWithNumber(fields[i]) || !std::isfinite(value) || value < 0.0) {
            cable.lossNotUnderstood.assign(fields[i]);
            cable.k1 = 0.0;
            cable.k2 = 0.0;
            cable.k0 = 0.0;
            cable.lossGiven = false;
            break;
        }
        *losses[i] = value;
        cable.lossGiven = true;
    }
    // The rating, read where it is a number above 0; anything else (fields after the sixth were
    // notes to older programs) leaves the cable without one.
    if (given == fields.size() && !blank(fields[3])) {
        const double volts = decimalValue(fields[3]);
        if (beginsWithNumber(fields[3]) && std::isfinite(volts) && volts > 0.0) {
            cable.voltageRating = volts;
        }
    }
    return cable;
}

void parseCableRecord(AppState& state, std::int64_t recordNumber) {
    state.cable = parseCableRecord(state.cableLines.textAt(recordNumber));
}

bool cableDataValid(const CableRecord& cable) {
    const double zo = cable.zo;
    const double vf = cable.velocityFactor;
    return std::isfinite(zo) && zo > 0.0 && std::isfinite(vf) && vf > 0.0;
}

std::int32_t listSelection(const AppState& state) {
    return state.cableSel >= 0 && state.cableSel < state.cableCount() ? state.cableSel : -1;
}

}  // namespace lumavex
