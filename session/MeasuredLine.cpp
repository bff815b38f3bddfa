#include "lumavex/session/MeasuredLine.h"

#include <utility>

#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/MeasurementFile.h"
#include "lumavex/format/CableText.h"

namespace lumavex {

namespace {

std::string nameOf(const std::filesystem::path& path) {
    return path.filename().string();
}

// A file through the reader, its warnings after its name.
Result<MeasurementFile> readFile(const std::filesystem::path& path,
                                 std::vector<std::string>& warnings) {
    Result<MeasurementFile> file = loadMeasurementFile(path);
    if (file) {
        for (const std::string& warning : file->warnings) {
            warnings.push_back(nameOf(path) + ": " + warning);
        }
    }
    return file;
}

// A two-port file whose first port is all the reader found is no line's measurement.
Result<MeasurementFile> readTwoPort(const std::filesystem::path& path,
                                    std::vector<std::string>& warnings) {
    Result<MeasurementFile> file = readFile(path, warnings);
    if (file && file->ports != 2) {
        return failure(ProblemKind::BadContent,
                       nameOf(path) +
                           ": holds one port; a line measured as a two-port needs S11, S21, S12 "
                           "and S22 (a .s2p file)");
    }
    return file;
}

}  // namespace

Result<CharacterizedCable> characterizeCable(const CableFiles& files) {
    CharacterizedCable out;
    Result<MeasuredCable> measured = failure(ProblemKind::BadValue, "no measurement");
    switch (files.way) {
        case CableWay::OpenShort: {
            const Result<MeasurementFile> open = readFile(files.first, out.warnings);
            if (!open) {
                return open.problem();
            }
            const Result<MeasurementFile> shorted = readFile(files.second, out.warnings);
            if (!shorted) {
                return shorted.problem();
            }
            measured = characterizeOpenShort({open->points, open->referenceOhms},
                                             {shorted->points, shorted->referenceOhms}, files.line);
            break;
        }
        case CableWay::TwoPort: {
            const Result<MeasurementFile> file = readTwoPort(files.first, out.warnings);
            if (!file) {
                return file.problem();
            }
            const Result<TwoPortLine> line = twoPortLine(file->twoPort, file->referenceOhms);
            if (!line) {
                return line.problem();
            }
            if (line->symmetryAssumed) {
                out.warnings.push_back(symmetryAssumedText(nameOf(files.first)));
            }
            measured = characterizeTwoPort(*line, files.line);
            break;
        }
        case CableWay::KnownLoad: {
            const Result<MeasurementFile> file = readFile(files.first, out.warnings);
            if (!file) {
                return file.problem();
            }
            measured = characterizeKnownLoad({file->points, file->referenceOhms}, files.loadOhms,
                                             files.assumed, files.line);
            break;
        }
    }
    if (!measured) {
        return measured.problem();
    }
    Result<FittedCable> fitted = fitCable(*measured);
    if (!fitted) {
        return fitted.problem();
    }
    out.measured = std::move(measured).value();
    out.fitted = std::move(fitted).value();
    return out;
}

std::string fittedRecord(const std::string& name, const CharacterizedCable& cable) {
    return cableRecordText(name, cable.fitted.cable);
}

Result<std::string> addToCatalogue(const std::filesystem::path& catalogue, const std::string& name,
                                   const CharacterizedCable& cable, const CableFiles& files,
                                   const std::string& date) {
    CableSource source;
    source.way = files.way;
    source.files.push_back(nameOf(files.first));
    if (files.way == CableWay::OpenShort) {
        source.files.push_back(nameOf(files.second));
    }
    source.loadOhms = files.loadOhms;
    source.assumedCable = files.assumedName;
    source.assumedZo = files.assumed.zo;
    source.date = date;
    const std::string record = fittedRecord(name, cable);
    const std::vector<std::string> comments =
        cableSourceComments(source, cable.measured, cable.fitted);
    if (Result<> added = appendCableRecord(catalogue, record, comments); !added) {
        return added.problem();
    }
    return record;
}

Result<LineFile> loadLineFile(const std::filesystem::path& path) {
    LineFile out;
    const Result<MeasurementFile> file = readTwoPort(path, out.warnings);
    if (!file) {
        return file.problem();
    }
    Result<TwoPortLine> line = twoPortLine(file->twoPort, file->referenceOhms);
    if (!line) {
        Problem problem = line.problem();
        problem.message = nameOf(path) + ": " + problem.message;
        return problem;
    }
    if (line->symmetryAssumed) {
        out.warnings.push_back(symmetryAssumedText(nameOf(path)));
    }
    out.line = std::move(line).value();
    return out;
}

}  // namespace lumavex
