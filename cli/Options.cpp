#include "Options.h"

#include <algorithm>
#include <iterator>

#include "lumavex/fields/NumberText.h"

namespace lumavex::cli {

namespace {

constexpr std::string_view kUsage =
    "usage: lumavex-cli report [--dir DIR] [WORKING SET] [--output FILE]\n"
    "       lumavex-cli table [--dir DIR] [WORKING SET] [--output FILE] [--reference OHMS]\n"
    "                         [TUNER [--balun N] [--power W]] [--feet] [--quiet]\n"
    "       lumavex-cli find [--dir DIR] [WORKING SET] [--reference OHMS] [--max-swr N]\n"
    "                        [FIND OPTIONS] [--feet] [--quiet]\n"
    "       lumavex-cli find [--dir DIR] [WORKING SET] --r-min A --r-max B --x-max C\n"
    "                        [FIND OPTIONS] [--feet] [--quiet]\n"
    "         FIND OPTIONS: [--balun N] [--max-loss DB] [--sort length|margin|loss]\n"
    "                       [TOLERANCE [--tolerance-report]]\n"
    "       lumavex-cli find [--dir DIR] [WORKING SET] TUNER [--balun N] [--max-loss DB]\n"
    "                        [--power W [--max-volts V] [--max-line-volts V|rating]]\n"
    "                        [--sort length|loss] [TOLERANCE [--tolerance-report]]\n"
    "                        [--feet] [--quiet]\n"
    "         TUNER: --tuner l|t|pi [--tuner-reference OHMS] [--ql Q] [--qc Q]\n"
    "                [--c-min PF] [--c-max PF] [--l-min UH] [--l-max UH]\n"
    "         TOLERANCE: [--vf-tolerance PCT] [--loss-tolerance PCT] [--length-tolerance M]\n"
    "       lumavex-cli info [--dir DIR] [WORKING SET] FREQUENCY\n"
    "       lumavex-cli transform --touchstone FILE --at antenna|shack --length M|--through LINE\n"
    "                  [--reference OHMS] [--dir DIR] [WORKING SET] [--format csv|s1p|s1p2]\n"
    "                  [TOLERANCE] [--output FILE]\n"
    "       lumavex-cli find --touchstone FILE --at antenna|shack [--length M|--through LINE]\n"
    "                  [WORKING SET] --band LOW-HIGH [--band LOW-HIGH ...]\n"
    "                  [range options as above]\n"
    "       lumavex-cli characterize --open FILE --short FILE --length M [CHARACTERIZE OPTIONS]\n"
    "       lumavex-cli characterize --two-port FILE --length M [CHARACTERIZE OPTIONS]\n"
    "       lumavex-cli characterize --load FILE --load-ohms R --cable NAME|--zo OHMS --length M\n"
    "                  [CHARACTERIZE OPTIONS]\n"
    "         CHARACTERIZE OPTIONS: [--vf-guess V] [--name NAME] [--append-to-catalogue]\n"
    "                [--dir DIR] [--output FILE]\n"
    "       lumavex-cli --help | --version\n"
    "WORKING SET: [--no-ini] [--cable NAME] [--slot N=FREQ,LOAD]... [--start M] [--step M]\n"
    "             [--stop M]\n";
constexpr std::string_view kHelp =
    "\n"
    "Every command reads DIR/QARNITH.INI (the working set; the defaults when it is missing) and\n"
    "the cable catalogue DIR/QARNITH_TL.TXT (characterize only for --cable or\n"
    "--append-to-catalogue). DIR is the current folder unless --dir names one. Nothing ever\n"
    "writes QARNITH.INI.\n"
    "\n"
    "  report  calculates as the program does when Calculate is pressed in DIR and writes the\n"
    "          report DIR/Z_QARNITH_RESULT.TXT, or FILE (- is standard output).\n"
    "  table   calculates the same sweep and writes one CSV line per length and loaded slot:\n"
    "          input impedance, SWR against the cable's Zo and against OHMS (default 50),\n"
    "          matched and total loss; to standard output, or FILE. With --tuner each line\n"
    "          goes on with the tuner's setting there, its loss and the station's, and with\n"
    "          --power the peak volts and amps on the line and in the tuner's parts.\n"
    "  find    calculates the same sweep and writes, to standard output, one CSV line per run of\n"
    "          lengths at which every loaded slot is inside the tuner's range: its first and last\n"
    "          length, the best length (the one whose worst slot is furthest inside), that slot\n"
    "          and its SWR or margin there. The range is an SWR of at most N (default 10)\n"
    "          against OHMS (default 50), or R from A to B ohms and |X| at most C ohms; the\n"
    "          margin is the smallest of (R-A)/A, (B-R)/B and (C-|X|)/C. No good length: the\n"
    "          header alone. Each line also names the slot with the highest total loss at the\n"
    "          best length, and that loss in dB.\n"
    "          --balun N     an ideal N:1 balun between the line and the tuner (default 1): the\n"
    "                        range applies to the input impedance divided by N.\n"
    "          --max-loss DB a length is good only if every slot's total loss is at most DB.\n"
    "          --sort length|margin|loss  the order of the runs: by their first length (the\n"
    "                        default), by the SWR or margin at the best length (the best\n"
    "                        first), or by the loss at the best length (the least first).\n"
    "  find --tuner  judges each length by a real tuner instead of a range: good where it\n"
    "          matches every loaded slot (through the balun) with its parts inside their\n"
    "          ranges. The best length of a run is where the highest station loss (the\n"
    "          tuner's plus the line's) over the slots is lowest. Each line gives the run, its\n"
    "          best length, the slot with the highest station loss there and its station,\n"
    "          tuner and line loss in dB; with --power W also the highest peak voltage on the\n"
    "          line and across a part there.\n"
    "          TUNER: an L (low-pass: series L, shunt C at the output or the input), T\n"
    "                        (high-pass: C1, shunt L, C2) or Pi (low-pass: shunt C1, L,\n"
    "                        shunt C2) matching to OHMS (default 50); inductor and\n"
    "                        capacitor Q (default 100 and 1000, inf for lossless parts);\n"
    "                        each capacitor from PF to PF (default 10-500) and the\n"
    "                        inductor from UH to UH (default 0.1-25).\n"
    "          --max-loss DB the station's loss on every slot at most DB.\n"
    "          --power W     the transceiver's power into the tuner, for the voltages.\n"
    "          --max-volts V the peak voltage on the line and across every part at most V.\n"
    "          --max-line-volts V|rating  the line's peak voltage at most V, or at most the\n"
    "                        cable's rating (the catalogue's seventh field).\n"
    "  info    prints the wavelength, half and quarter wave and dipole lengths of FREQUENCY\n"
    "          (MHz) on the selected cable.\n"
    "  transform  reads the measurement FILE (Touchstone 1.x or 2.0: .s1p, or S11 of .s2p;\n"
    "          or an antenna analyser's CSV export) and takes each measured impedance along M\n"
    "          metres of the cable: measured at the antenna, to the shack end; measured at the\n"
    "          shack end, back to the antenna's feed point. The cable is NAME of the working\n"
    "          set (QARNITH.INI's or --cable's). Writes CSV (frequency, measured and result R\n"
    "          and X, their SWR against OHMS (default 50), the line's total loss), or with\n"
    "          --format s1p the result as a Touchstone file (# MHz S RI R OHMS; s1p2 the same\n"
    "          in version 2.0); to standard output, or FILE. QARNITH.INI's slots and lengths\n"
    "          are not used.\n"
    "  find --touchstone  judges the lengths of DIR's sweep over bands of the measurement\n"
    "          instead of the slots: every file point inside each --band (MHz) with its\n"
    "          feed-point impedance as the load (measured at the shack end: taken back through\n"
    "          M metres first). Same columns; the slot column gives the band's number.\n"
    "          With --tuner every point of every band must match.\n"
    "  find with TOLERANCE  keeps only the lengths that stay good for every cable and cut\n"
    "          within the tolerances: the velocity factor within PCT per cent of the\n"
    "          cable's (--vf-tolerance), every loss constant within PCT per cent\n"
    "          (--loss-tolerance), the cut within M metres (--length-tolerance), judged at 11\n"
    "          values of each from edge to edge and every combination of them. The columns\n"
    "          stay; they describe these narrower runs, with the worst value and the highest\n"
    "          loss over the tolerances at the best length, which is where that worst value\n"
    "          is best. --tolerance-report adds nominal_from_m,nominal_to_m: the run without\n"
    "          the tolerances that holds each.\n"
    "  transform with TOLERANCE  adds result_r_min_ohm,result_r_max_ohm,result_x_min_ohm,\n"
    "          result_x_max_ohm: the least and the most of the result over the tolerances\n"
    "          (--length-tolerance on M); CSV only.\n"
    "  transform and find --touchstone --through LINE  take the measurement through the line\n"
    "          measured as the two-port file LINE (port 1 at the shack end) instead of M metres\n"
    "          of the cable; between the file's frequencies the line is interpolated, and a\n"
    "          frequency of the measurement outside them is refused.\n"
    "  characterize  measures a feed line of M metres from the files of one way: one-port\n"
    "          files at the near end with the far end open and shorted; the line as a two-port\n"
    "          (where S12 and S22 are all 0, as a NanoVNA writes them, the line is taken as\n"
    "          reciprocal and symmetric, with a warning); or one file with a resistor of R ohms\n"
    "          at the far end and Z0 assumed, of the catalogue's cable NAME or a real OHMS (the\n"
    "          velocity factor comes out well, the loss only roughly). Writes CSV per frequency\n"
    "          (Z0, matched loss in dB/100 m, velocity factor), to standard output or FILE, and\n"
    "          the fitted catalogue record on standard error (an info: line) with its worst\n"
    "          errors in loss and VF.\n"
    "          --vf-guess V  the velocity factor that picks the branch of the line's phase at\n"
    "                        the lowest frequency (default 0.66, or the VF of --cable); a file\n"
    "                        that begins where the line is a fraction of a wavelength needs\n"
    "                        no close guess.\n"
    "          --name NAME   the record's name (default: the first file's name without its\n"
    "                        extension).\n"
    "          --append-to-catalogue  adds the record, with comment lines naming the files,\n"
    "                        the length, the date and the fit's errors, at the end of\n"
    "                        DIR/QARNITH_TL.TXT; its other bytes stay as they are. A name the\n"
    "                        catalogue holds is refused.\n"
    "\n"
    "The working set options change what QARNITH.INI gives, for this run only:\n"
    "  --no-ini            start from the program's defaults instead of QARNITH.INI\n"
    "  --cable NAME        the catalogue's cable of exactly this name\n"
    "  --slot N=FREQ,LOAD  slot N (1 to 8): a frequency in MHz and a load R+jX or R-jX, read\n"
    "                      by the window's rules; N=- empties the slot. One per slot.\n"
    "  --start M, --step M, --stop M\n"
    "                      the sweep of lengths in metres; it runs on to Stop + Step\n"
    "A frequency or load that is not read as written, and a Cable_Sel that names no cable,\n"
    "are warned about on standard error; the calculation goes on as the window's would.\n"
    "table and find name the cable and the reference on standard error (an info: line),\n"
    "unless --quiet is given. With --feet they give every length in feet (1 ft = 0.3048 m),\n"
    "in the columns length_ft, from_ft, to_ft and best_ft instead of length_m, from_m,\n"
    "to_m and best_m; the sweep options stay in metres, as QARNITH.INI and the report are.\n"
    "\n"
    "A FILE named with --output is replaced only by a complete new file; a refused calculation\n"
    "leaves it as it was. A device or named pipe is written to directly. Exit codes: 0 done,\n"
    "1 refused (the message is on standard error), 2 bad usage.\n";

// Every option but --dir, where each keeps what it is given (a value, the last one winning; a
// list of values, as --slot may be given once per slot; or a flag) and the commands that take it.
// A new option is one line here and a member of Options; the commands that use it check and read
// it, and every other command refuses it.
struct OptionEntry {
    std::string_view name;
    std::string_view commands;  // the commands that take it, separated by spaces
    std::optional<std::string> Options::*value = nullptr;
    std::vector<std::string> Options::*list = nullptr;
    bool Options::*flag = nullptr;
};
constexpr std::string_view kEveryCommand = "report table find info transform";
constexpr OptionEntry kOptions[] = {
    {"--output", "report table transform characterize", &Options::output},
    {"--reference", "table find transform", &Options::reference},
    {"--max-swr", "find", &Options::maxSwr},
    {"--r-min", "find", &Options::rMin},
    {"--r-max", "find", &Options::rMax},
    {"--x-max", "find", &Options::xMax},
    {"--cable", "report table find info transform characterize", &Options::cable},
    {"--slot", kEveryCommand, nullptr, &Options::slots},
    {"--start", kEveryCommand, &Options::start},
    {"--step", kEveryCommand, &Options::step},
    {"--stop", kEveryCommand, &Options::stop},
    {"--max-loss", "find", &Options::maxLoss},
    {"--sort", "find", &Options::sort},
    {"--balun", "table find", &Options::balun},
    {"--tuner", "table find", &Options::tuner},
    {"--tuner-reference", "table find", &Options::tunerReference},
    {"--ql", "table find", &Options::inductorQ},
    {"--qc", "table find", &Options::capacitorQ},
    {"--c-min", "table find", &Options::capacitanceMin},
    {"--c-max", "table find", &Options::capacitanceMax},
    {"--l-min", "table find", &Options::inductanceMin},
    {"--l-max", "table find", &Options::inductanceMax},
    {"--power", "table find", &Options::power},
    {"--max-volts", "find", &Options::maxVolts},
    {"--max-line-volts", "find", &Options::maxLineVolts},
    {"--touchstone", "transform find", &Options::touchstone},
    {"--at", "transform find", &Options::at},
    {"--length", "transform find characterize", &Options::length},
    {"--format", "transform", &Options::format},
    {"--band", "find", nullptr, &Options::bands},
    {"--vf-tolerance", "find transform", &Options::vfTolerance},
    {"--loss-tolerance", "find transform", &Options::lossTolerance},
    {"--length-tolerance", "find transform", &Options::lengthTolerance},
    {"--tolerance-report", "find", nullptr, nullptr, &Options::toleranceReport},
    {"--through", "transform find", &Options::through},
    {"--open", "characterize", &Options::open},
    {"--short", "characterize", &Options::shorted},
    {"--two-port", "characterize", &Options::twoPort},
    {"--load", "characterize", &Options::load},
    {"--load-ohms", "characterize", &Options::loadOhms},
    {"--zo", "characterize", &Options::zo},
    {"--vf-guess", "characterize", &Options::vfGuess},
    {"--name", "characterize", &Options::name},
    {"--append-to-catalogue", "characterize", nullptr, nullptr, &Options::appendToCatalogue},
    {"--no-ini", kEveryCommand, nullptr, nullptr, &Options::noIni},
    {"--quiet", "table find", nullptr, nullptr, &Options::quiet},
    {"--feet", "table find", nullptr, nullptr, &Options::feet},
};

// The space-separated `commands` one by one.
std::vector<std::string_view> commandsOf(std::string_view commands) {
    std::vector<std::string_view> names;
    while (!commands.empty()) {
        const std::size_t space = commands.find(' ');
        names.push_back(commands.substr(0, space));
        commands =
            space == std::string_view::npos ? std::string_view() : commands.substr(space + 1);
    }
    return names;
}

// "table find transform" as "table, find and transform".
std::string commandList(std::string_view commands) {
    const std::vector<std::string_view> names = commandsOf(commands);
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// The entry of kOptions named `name`, or nullptr.
const OptionEntry* optionNamed(std::string_view name) {
    const auto* found = std::find_if(std::begin(kOptions), std::end(kOptions),
                                     [name](const auto& option) { return option.name == name; });
    return found == std::end(kOptions) ? nullptr : found;
}

}  // namespace

Problem usageProblem(std::string message) {
    return failure(ProblemKind::BadUsage, std::move(message));
}

Result<Options> parseArguments(const std::vector<std::string_view>& args) {
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const OptionEntry* option = optionsEnded ? nullptr : optionNamed(arg);
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (option != nullptr && option->flag != nullptr) {
            options.*(option->flag) = true;
            options.given.emplace_back(arg);
        } else if (!optionsEnded && (arg == "--dir" || option != nullptr)) {
            if (i + 1 >= args.size()) {
                return usageProblem("missing value for " + std::string(arg));
            }
            std::string value(args[++i]);
            if (option != nullptr) {
                options.given.emplace_back(arg);
            }
            if (option == nullptr) {
                options.dir = value;
            } else if (option->list != nullptr) {
                (options.*(option->list)).push_back(std::move(value));
            } else {
                options.*(option->value) = std::move(value);
            }
        } else if (!optionsEnded && arg.starts_with("--")) {
            return usageProblem("unknown option " + std::string(arg));
        } else if (options.command.empty()) {
            options.command = arg;
        } else {
            options.operands.emplace_back(arg);
        }
    }
    return options;
}

Result<> checkOptionsTaken(const Options& options) {
    for (const std::string& name : options.given) {
        const OptionEntry* option = optionNamed(name);
        const std::vector<std::string_view> takers =
            option == nullptr ? std::vector<std::string_view>() : commandsOf(option->commands);
        if (option != nullptr &&
            std::find(takers.begin(), takers.end(), options.command) == takers.end()) {
            return usageProblem(name + " is for " + commandList(option->commands) + ", not " +
                                options.command);
        }
    }
    return {};
}

Result<std::vector<SlotOption>> slotOptions(const Options& options) {
    std::vector<SlotOption> slots;
    for (const std::string& text : options.slots) {
        const std::string shown = "--slot '" + text + "': ";
        const std::size_t equals = text.find('=');
        const std::string_view number = std::string_view(text).substr(0, equals);
        if (equals == std::string::npos || number.size() != 1 || number[0] < '1' ||
            number[0] > '8') {
            return usageProblem(shown + "give N=FREQ,LOAD or N=- with a slot N from 1 to 8");
        }
        SlotOption slot{number[0] - '1', "-", "-"};
        const std::string value = text.substr(equals + 1);
        if (value.empty()) {
            return usageProblem(shown + "give FREQ,LOAD, or - to empty the slot");
        }
        if (value != "-") {
            // The load holds no comma, so the last one ends the frequency, which may hold one
            // (the field rules then read it as the window would).
            const std::size_t comma = value.rfind(',');
            slot.frequency = value.substr(0, comma);
            slot.load = comma == std::string::npos ? "" : value.substr(comma + 1);
            for (std::string* field : {&slot.frequency, &slot.load}) {
                if (field->empty()) {
                    *field = "-";
                }
            }
        }
        std::erase_if(slots,
                      [&slot](const SlotOption& earlier) { return earlier.index == slot.index; });
        slots.push_back(std::move(slot));
    }
    return slots;
}

Result<double> numberOption(std::string_view name, const std::string& text) {
    Result<double> value = readNumber(text);
    if (!value) {
        return usageProblem(std::string(name) + " '" + text + "': " + value.problem().reason);
    }
    return value;
}

std::string_view usageText() {
    return kUsage;
}

std::string_view helpText() {
    return kHelp;
}

}  // namespace lumavex::cli
