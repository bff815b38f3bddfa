// The cable catalogue reader and parseCableRecord on any file: every record is a piece of the
// file of at most 997 characters without line ends or NUL bytes, never a comment, in file order;
// a record splits into name;Zo;VF as its separators fall; positions outside the list give the
// first or the empty record.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/TextFile.h"

namespace {

using namespace lumavex;
using fuzz::check;

void checkSplit(const AppState& state, std::string_view record) {
    const CableRecord& cable = state.cable;
    for (const std::string* field : {&cable.name, &cable.zoText, &cable.vfText}) {
        check(field->find(';') == std::string::npos, "a field holds no separator", record);
    }
    const std::size_t separators =
        static_cast<std::size_t>(std::count(record.begin(), record.end(), ';'));
    if (separators == 0) {
        check(cable.name == record && cable.zoText == record && cable.vfText == record,
              "a record without separator is all three fields", record);
    } else if (separators == 1) {
        check(cable.name + ";" + cable.zoText == record && cable.vfText == cable.name,
              "with one separator the VF text repeats the name", record);
    } else {
        const std::string front = cable.name + ";" + cable.zoText + ";" + cable.vfText;
        check(record.starts_with(front) &&
                  (record.size() == front.size() || record[front.size()] == ';'),
              "name;Zo;VF are the record's first three fields", record);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::asText(data, size);
    const auto file = fuzz::ScratchFolder::write("QARNITH_TL.TXT", bytes);

    AppState state;
    const bool any = loadCableCatalogue(state, file);
    check(any == !state.cableLines.empty(), "the result says whether a record was read");

    // Every record stands in the file, after the previous one, as the reader saw the file.
    const std::optional<std::string> text = readTextFile(file);
    check(text.has_value(), "the file can be read back");
    std::size_t cursor = 0;
    const auto count = static_cast<std::int64_t>(state.cableLines.count());
    for (std::int64_t i = 1; i <= count; ++i) {
        const std::string record(state.cableLines.textAt(i));
        check(record.size() <= 997, "a record has at most 997 characters", record);
        check(record.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
              "a record holds no CR, LF or NUL", record);
        check(record.empty() || record.front() != ';', "a comment is no record", record);
        const std::size_t at = text->find(record, cursor);
        check(at != std::string::npos, "the records are pieces of the file, in order", record);
        cursor = at + record.size();

        parseCableRecord(state, i);
        checkSplit(state, record);
    }

    // Positions outside the list: at or below 1 the first record, beyond the end the empty one.
    for (const std::int64_t position :
         {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1}, std::int64_t{0}}) {
        parseCableRecord(state, position);
        check(state.cable.name == state.cableLines.textAt(1).substr(0, state.cable.name.size()),
              "a position of 1 or less gives the first record");
    }
    for (const std::int64_t position : {count + 1, std::numeric_limits<std::int64_t>::max()}) {
        parseCableRecord(state, position);
        check(state.cable.name.empty() && state.cable.zoText.empty() &&
                  state.cable.vfText.empty() && state.cable.velocityFactor == 0.0,
              "a position beyond the list gives the empty record");
    }
    return 0;
}
