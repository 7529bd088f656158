# Selling: the sell screen, product entry, holding bills, the tables screen and the sales history.
target_sources(app PRIVATE
    features/pos/product_tiles.cpp features/pos/product_tiles.h
    features/pos/product_entry.cpp features/pos/product_entry.h
    features/pos/tables_model.cpp features/pos/tables_model.h
    features/pos/order_tiles.cpp features/pos/order_tiles.h
    features/pos/pos_model.cpp features/pos/pos_model.h
    features/pos/checkout_model.cpp features/pos/checkout_model.h
    features/pos/cart_lines.cpp features/pos/cart_lines.h
    features/pos/open_bill.cpp features/pos/open_bill.h
    features/pos/sale_done_model.cpp features/pos/sale_done_model.h
    features/pos/receipt_actions.cpp features/pos/receipt_actions.h
    features/pos/kitchen_ticket.cpp features/pos/kitchen_ticket.h
    features/pos/sales_history_model.cpp features/pos/sales_history_model.h
    features/pos/sale_sheet_model.cpp features/pos/sale_sheet_model.h
)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/features/pos)

qt_target_qml_sources(app
    QML_FILES
        features/pos/PosPage.qml features/pos/PosTopBar.qml features/pos/SearchField.qml
        features/pos/CategoryChips.qml features/pos/ProductGrid.qml features/pos/ProductTile.qml
        features/pos/EmptyCatalogue.qml features/pos/CartBar.qml
        features/pos/VariantSheet.qml features/pos/WeightDialog.qml features/pos/SerialDialog.qml
        features/pos/HoldLabelDialog.qml features/pos/HoldTakenDialog.qml features/pos/PosQuestions.qml features/pos/TablesPage.qml features/pos/OrderTile.qml
        features/pos/CheckoutPage.qml features/pos/CheckoutLine.qml features/pos/CheckoutTotals.qml features/pos/PaymentBlock.qml
        features/pos/MoneyDialog.qml features/pos/ShortPaymentDialog.qml features/pos/SaleDonePage.qml features/pos/SalesHistoryPage.qml
        features/pos/SaleSheet.qml
)
