# Documents: the document store, PDF receipts and reports, CSV and XLSX exports,
# and the platform's file sharing.
find_library(ZINT_LIBRARY zint REQUIRED)
find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)

target_sources(app PRIVATE
    services/doc_store.cpp services/doc_store.h
    services/docs.h services/saved_file.h
    services/documents.cpp
    services/pdf_style.cpp services/pdf_style.h
    services/pdf_text.cpp services/pdf_text.h
    services/pdf_barcode.cpp services/pdf_barcode.h
    services/receipt_pdf.cpp services/receipt_pdf.h
    services/report_pdf.cpp services/report_pdf.h
    services/exports.cpp services/exports.h
    platform/file_sharing.cpp platform/file_sharing.h
)
target_include_directories(app PRIVATE ${ZINT_INCLUDE_DIR})
target_link_libraries(app PRIVATE ${ZINT_LIBRARY} PkgConfig::XLSXWRITER)
