// Runs one registered test class: rx40_ui_tests CLASS [Qt Test options].
#include "UiTest.h"

#include "ui/Resources.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    resources::Init();
    // A missing or unregistered class name prints the registered names and exits with 2.
    if (argc < 2 || !uitest::Registry().count(argv[1])) {
        std::fputs("usage: rx40_ui_tests CLASS [options]; classes:", stderr);
        for (const auto& [name, factory] : uitest::Registry())
            std::fprintf(stderr, " %s", name.c_str());
        std::fputs("\n", stderr);
        return 2;
    }
    const std::unique_ptr<QObject> test = uitest::Registry().at(argv[1])();
    // Putting the program name in argv[1] hands Qt Test an argument list without the class name.
    argv[1] = argv[0];
    return QTest::qExec(test.get(), argc - 1, argv + 1);
}
