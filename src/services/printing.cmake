# Printing: the receipt model, our ESC/POS generator, the layouts and the
# transports (network, installed printers, Bluetooth).
find_package(Qt6 6.4 REQUIRED COMPONENTS Bluetooth)
find_library(ZINT_LIBRARY zint REQUIRED)
find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)

set(_printing ${CMAKE_CURRENT_LIST_DIR})
set(_platform ${CMAKE_CURRENT_LIST_DIR}/../platform)

target_sources(app PRIVATE
    ${_printing}/receipt.cpp ${_printing}/receipt.h
    ${_printing}/printer_exception.h
    ${_printing}/printer_config.cpp ${_printing}/printer_config.h
    ${_printing}/escpos/capability_profile.cpp ${_printing}/escpos/capability_profile.h
    ${_printing}/escpos/style.h
    ${_printing}/escpos/generator.cpp ${_printing}/escpos/generator.h
    ${_printing}/escpos/text_fold.cpp ${_printing}/escpos/text_fold.h
    ${_printing}/escpos/roll.cpp ${_printing}/escpos/roll.h
    ${_printing}/escpos/line_picture.cpp ${_printing}/escpos/line_picture.h
    ${_printing}/escpos/roll_encoder.cpp ${_printing}/escpos/roll_encoder.h
    ${_printing}/printer_status.cpp ${_printing}/printer_status.h
    ${_printing}/print_queue.cpp ${_printing}/print_queue.h ${_printing}/job_end.h
    ${_printing}/network_printer.cpp ${_printing}/network_printer.h
    ${_printing}/thermal_printer.cpp ${_printing}/thermal_printer.h
    ${_platform}/signal_wait.h
    ${_platform}/installed_printers.cpp ${_platform}/installed_printers.h
    ${_platform}/installed_printer_messages.cpp ${_platform}/installed_printer_messages.h
    ${_platform}/bluetooth_printing.cpp ${_platform}/bluetooth_printing.h
    ${_platform}/qt_bluetooth_printing.cpp ${_platform}/qt_bluetooth_printing.h
)
target_include_directories(app PRIVATE ${ZINT_INCLUDE_DIR})
target_link_libraries(app PRIVATE Qt6::Bluetooth ${ZINT_LIBRARY})

if(WIN32)
  # The spooler functions are plain C++ (checked with a cross compiler alone);
  # the adapter turns them into the installed-printer interface.
  target_sources(app PRIVATE
      ${_platform}/windows_spooler_win.h ${_platform}/windows_printers_win.cpp
      ${_platform}/windows_installed_printers.h ${_platform}/windows_installed_printers_win.cpp
  )
  target_link_libraries(app PRIVATE winspool)
else()
  find_package(Cups REQUIRED)
  target_sources(app PRIVATE ${_platform}/cups_printers.cpp ${_platform}/cups_printers.h)
  target_link_libraries(app PRIVATE Cups::Cups)
endif()
