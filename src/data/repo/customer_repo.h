#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "models/customer.h"

class CustomerRepo {
public:
    // Made once by start-up; tests make their own. instance() is that object.
    CustomerRepo();
    ~CustomerRepo();
    static CustomerRepo &instance();

    // By name or phone (LIKE); the first 50 by name.
    std::vector<Customer> search(const QString &query);
    // Customers who owe money and can be reached by phone, largest debt first.
    std::vector<Customer> withDues(int64_t limit = 200);
    void replaceAll(const std::vector<Customer> &customers);
};
