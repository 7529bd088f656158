#pragma once

class Database;

// The demo shop: a Sri Lankan grocery with a few clothes and services, and a
// handful of customers, some of whom owe money. Written once, into an empty
// database.
class CatalogueSeed {
public:
    static void seedIfEmpty(Database &db);
};
