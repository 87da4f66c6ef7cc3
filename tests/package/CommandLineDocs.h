#pragma once
// What a program's usage text and its manual page say about its command
// line: the commands and the options, each as a sorted list, so that two
// descriptions compare (and a difference prints) as plain lists.
#include <QString>
#include <QStringList>

namespace testing {

struct CommandLineDoc {
    QStringList commands;  // "encrypt", "install", ...
    QStringList options;   // "-o", "--output-dir", ...
};

// The usage text of `program` as it prints it: commands from the lines
// "usage: PROGRAM COMMAND[|COMMAND...]", options from the indented lines
// that start with a dash, up to the first run of two blanks.
CommandLineDoc FromUsageText(const QString& program, const QString& text);

// A manual page in roff: the tags of the .TP paragraphs in the sections
// COMMANDS (their first word) and OPTIONS (every option named).
CommandLineDoc FromManPage(const QString& roff);

// The output of `executable --help`; sets *exitCode (-1: did not run).
QString RunForHelp(const QString& executable, int* exitCode);

QString ReadTextFile(const QString& path);

}  // namespace testing
