// Fuzzes the rich-text reader of the help panes: any bytes either fill the
// document or are refused as not RTF.
#include "ui/RtfReader.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Fonts need an application; no display is used.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTextDocument document;
    RtfReader::Read(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), document);
    return 0;
}
