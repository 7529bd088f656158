// The catalogue records as the server sends them: Product, Category and
// Customer::fromJson on any JSON (the first byte picks the record). Never
// crashes, and a record read from JSON is the same after the row the till
// keeps it in.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "models/category.h"
#include "models/customer.h"
#include "models/product.h"
#include "support/app_env.h"
#include "support/check.h"

using Json = nlohmann::ordered_json;

namespace
{

void product(const Json &json)
{
    const Product p = Product::fromJson(json);
    const Product q = Product::fromRow(p.toRow());
    fuzzCheck(p.id == q.id && p.name == q.name && p.sku == q.sku && p.barcode == q.barcode
            && p.categoryId == q.categoryId && p.priceCents == q.priceCents && p.costCents == q.costCents
            && p.taxRate == q.taxRate && p.stock == q.stock && p.trackStock == q.trackStock
            && p.unit == q.unit && p.imageUrl == q.imageUrl && p.variantsJson == q.variantsJson
            && p.isActive == q.isActive,
        "a product differs after its row");
    // The variants kept are the objects of the list the server sent.
    size_t objects = 0;
    if (p.variantsJson)
        for (const Json &entry : json.at("variants"))
            objects += entry.is_object() ? 1 : 0;
    fuzzCheck(p.variants().size() == objects, "a product's variants are not the objects it was sent");
}

void category(const Json &json)
{
    const Category c = Category::fromJson(json);
    const Category d = Category::fromRow(c.toRow());
    fuzzCheck(c.id == d.id && c.name == d.name && c.sort == d.sort, "a category differs after its row");
}

void customer(const Json &json)
{
    const Customer c = Customer::fromJson(json);
    const Customer d = Customer::fromRow(c.toRow());
    fuzzCheck(c.id == d.id && c.name == d.name && c.phone == d.phone && c.email == d.email
            && c.address == d.address && c.creditCents == d.creditCents && c.dueCents == d.dueCents,
        "a customer differs after its row");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzenv::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const Json json = Json::parse(data + 1, data + size, nullptr, false);
    if (json.is_discarded())
        return 0;
    switch (data[0] % 3) {
    case 0:
        product(json);
        break;
    case 1:
        category(json);
        break;
    default:
        customer(json);
        break;
    }
    return 0;
}
