/*
 * Turns each printer choice into a keyed row, in the order given, and hands the full set to
 * KeyedRows in place of the former rows.
 */
#include "printer_choices.h"

PrinterChoices::PrinterChoices(QObject *parent)
    : KeyedRows({ { NameRole, "name" }, { SubtitleRole, "subtitle" }, { ChosenRole, "chosen" } }, parent)
{
}

void PrinterChoices::show(const std::vector<Choice> &choices)
{
    std::vector<Row> rows;
    for (const Choice &choice : choices)
        rows.push_back({ choice.key,
            { { NameRole, choice.name }, { SubtitleRole, choice.subtitle },
                { ChosenRole, choice.chosen } } });
    _replaceRows(std::move(rows));
}
