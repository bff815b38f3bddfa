#pragma once

#include <QFile>
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

// Texts and paths between Qt and the core. The core's texts are single-byte Latin-1, like its
// files; paths follow the platform's own file-name encoding.

namespace lumavex::ui {

inline QString qtext(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A message that names files and gives the system's reasons: paths and error texts come in the
// platform's own encoding, not in Latin-1.
inline QString systemText(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string latin1(const QString& text) {
    return text.toLatin1().toStdString();
}

inline std::filesystem::path toPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

inline QString fromPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}

}  // namespace lumavex::ui
