#pragma once

#include "user_error.h"

// Every printing failure, with a complete sentence for the cashier.
class PrinterException : public UserError
{
public:
    using UserError::UserError;
};
