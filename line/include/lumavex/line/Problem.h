#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

// What went wrong, in the one shape every operation of the core that can fail gives back: a
// Result holds the operation's value, or the Problem that stopped it. A problem says what kind of
// failure it was, carries the message the user is shown, and for a file names the file, the line
// (where the file has lines) and the reason. Only what the user cannot cause (a broken invariant,
// memory running out outside a sweep) is thrown.

namespace lumavex {

enum class ProblemKind {
    // Calculate refused or stopped.
    ParameterMissing,  // Start, Step or Stop is empty
    InvalidCableData,  // the cable's Zo, velocity factor or loss fields cannot be computed with
    TooManyLengths,    // the sweep would not end or would exceed the row limit
    NegativeLength,    // a length below 0 m, which no line has (the report still takes it)
    NotEnoughMemory,   // the sweep's numbers did not fit into memory
    Cancelled,         // stopped before its end
    // A file, as the system found it.
    FileMissing,  // nothing of that name
    NotRegular,   // a folder, a named pipe, a device
    TooLarge,     // larger than the program reads
    TimedOut,     // still growing, or giving no data, for longer than a read waits
    ForeignLink,  // a symbolic link of another user, not followed
    Unreadable,   // opening or reading failed
    Refused,      // not to be replaced or created: read-only, a folder, links in a circle
    WriteFailed,  // writing or closing failed
    // What a file or the command line holds.
    BadContent,  // a line of a file that cannot be used
    BadValue,    // a number or word that cannot be used
    BadUsage,    // the command line asks for something the command does not do
    // A feed line measured: what its measurement cannot give (cable/).
    MismatchedFrequencies,  // files on different frequencies, or not rising above 0 Hz
    NotPassive,             // a reflection or transmission above 1
    NotALine,               // numbers no uniform passive line gives (the phase of Z0)
    NoTransmission,         // a two-port that passes (almost) nothing: S21 = 0
    TooLossy,               // the wave that carries the line's constants is lost in the noise
    LoadMatched,            // a known load too near the line's impedance to reflect
    TooShort,               // the line's electrical length is too small to resolve
    BranchAmbiguous,        // the phase cannot be told to within a branch
    OutsideBand,            // a frequency outside a measured line's points
};

struct Problem {
    ProblemKind kind = ProblemKind::BadValue;
    // The whole text a message box or standard error shows. A file problem whose wording depends
    // on what the file was for (Missing, NotRegular, Unreadable, Refused) leaves it empty for the
    // caller, who knows that: see messageOr.
    std::string message;
    std::filesystem::path path;  // the file, for a file's problem
    std::size_t line = 0;        // the file's line, counted from 1; 0 for the file as a whole
    std::string reason;          // why, in the reader's or the system's words

    // The message, or `usual` where it is left to the caller.
    std::string messageOr(std::string_view usual) const {
        return message.empty() ? std::string(usual) : message;
    }
};

// A problem of `kind` with `message` and nothing else.
inline Problem failure(ProblemKind kind, std::string message) {
    return {kind, std::move(message), {}, 0, {}};
}

// What a line of a file holds that cannot be used: "<file>, line <n>: <reason>", or
// "<file>: <reason>" for line 0 (the file as a whole).
inline Problem contentProblem(const std::filesystem::path& file, std::size_t line,
                              std::string reason) {
    std::string message = file.string();
    if (line != 0) {
        message += ", line " + std::to_string(line);
    }
    message += ": " + reason;
    return {ProblemKind::BadContent, std::move(message), file, line, std::move(reason)};
}

// An operation's value, or the problem instead of it. Result<> is an operation that gives no
// value. A Result converts to true when it holds a value; value() and problem() may only be
// asked for the one it holds.
template <typename T = void>
class [[nodiscard]] Result {
  public:
    Result(T value) : held_(std::move(value)) {}
    Result(Problem problem) : held_(std::move(problem)) {}

    bool ok() const { return held_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(held_); }
    const T& value() const& { return std::get<0>(held_); }
    T&& value() && { return std::get<0>(std::move(held_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Problem& problem() const { return std::get<1>(held_); }

  private:
    std::variant<T, Problem> held_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Problem problem) : problem_(std::move(problem)) {}

    bool ok() const { return !problem_; }
    explicit operator bool() const { return ok(); }

    const Problem& problem() const { return *problem_; }

  private:
    std::optional<Problem> problem_;
};

}  // namespace lumavex
