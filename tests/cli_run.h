#pragma once

// lumavex-cli run as a whole process by the tests, its exit code and its two outputs caught.

#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "test_folder.h"

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Messages and the information text as written to the console: on Windows the C runtime ends
// text lines with CR LF, which this turns back into LF. The report itself is written in binary.
inline std::string consoleText(std::string text) {
#ifdef _WIN32
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.erase(at, 1);
    }
#endif
    return text;
}

// Runs the tool; standard error is always console text.
inline CliRun runCli(const TestFolder& folder, const std::string& arguments) {
    const auto out = folder.path() / "stdout.txt";
    const auto err = folder.path() / "stderr.txt";
    const std::string command = std::string("\"") + LUMAVEX_CLI + "\" " + arguments + " >\"" +
                                out.string() + "\" 2>\"" + err.string() + "\"";
#ifdef _WIN32
    // cmd.exe takes the outermost quotes off a command line with quoted parts, and its status
    // is the program's exit code itself.
    const int exitCode = std::system(("\"" + command + "\"").c_str());
#else
    const int status = std::system(command.c_str());
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    CliRun run{exitCode, readBytes(out), consoleText(readBytes(err))};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

inline std::string dirOption(const TestFolder& folder) {
    return "--dir \"" + folder.path().string() + "\"";
}

// A file of the folder as an argument, in quotes.
inline std::string quotedPath(const TestFolder& folder, const char* name) {
    return "\"" + (folder.path() / name).string() + "\"";
}
