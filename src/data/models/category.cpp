/*
 * Converts a category between the struct, its database row and JSON. A row without a name is
 * refused with an exception, while JSON without one gives an empty name.
 */
#include "category.h"

#include "json_values.h"
#include "money.h"
#include "row_values.h"

sql::Row Category::toRow() const
{
    sql::Row row;
    row.set(QStringLiteral("id"), qlonglong(id));
    row.set(QStringLiteral("name"), name);
    row.set(QStringLiteral("sort"), qlonglong(sort));
    return row;
}

Category Category::fromRow(const sql::Row &row)
{
    Category c;
    c.id = rowvalues::intOr(row, QStringLiteral("id"), 0);
    c.name = rowvalues::requiredText(row, QStringLiteral("name"));
    c.sort = rowvalues::intOr(row, QStringLiteral("sort"), 0);
    return c;
}

Category Category::fromJson(const nlohmann::ordered_json &json)
{
    Category c;
    // An id or sort that cannot be read as an integer becomes 0 instead of failing.
    c.id = Money::_int(jsonvalues::at(json, "id")).value_or(0);
    c.name = jsonvalues::textOr(jsonvalues::at(json, "name"), QString());
    c.sort = Money::_int(jsonvalues::at(json, "sort")).value_or(0);
    return c;
}
