#pragma once

class Database;

// Creates the server's tables when they are missing.
class Schema {
public:
    static void apply(Database &db);
};
