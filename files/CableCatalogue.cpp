#include "lumavex/files/CableCatalogue.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "lumavex/fields/ImpedanceText.h"
#include "lumavex/fields/TextHelpers.h"
#include "lumavex/files/TextFile.h"

namespace lumavex {

namespace {

constexpr std::size_t kPieceChars = 997;

}  // namespace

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

    // The loss fields k1, k2 and k0 exist only where a separator follows the velocity factor;
    // unlike the first three they never start again at the beginning of the record. Fields after
    // the sixth are not read. A field that is not a number of 0 or more (a note such as a maker's
    // part number, which older catalogues put there) leaves the whole cable without loss.
    std::string_view rest = record.substr(std::min(stop, record.size()));
    for (double* loss : {&cable.k1, &cable.k2, &cable.k0}) {
        if (rest.empty() || rest.front() != ';') {
            break;
        }
        rest.remove_prefix(1);
        const std::string_view field = rest.substr(0, rest.find(';'));
        rest.remove_prefix(field.size());
        if (field.find_first_not_of(' ') == std::string_view::npos) {
            continue;  // an empty field counts as 0
        }
        const double value = decimalValue(field);
        if (!beginsWithNumber(field) || !std::isfinite(value) || value < 0.0) {
            cable.lossNotUnderstood.assign(field);
            cable.k1 = 0.0;
            cable.k2 = 0.0;
            cable.k0 = 0.0;
            cable.lossGiven = false;
            break;
        }
        *loss = value;
        cable.lossGiven = true;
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
