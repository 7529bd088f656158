# Precompiled headers: the Qt, QCoro, JSON and standard headers nearly every
# source of a target includes, parsed once per target instead of once per
# file. ILVARA_PCH=OFF builds without them (to compare, or for a compiler
# that mishandles them).
option(ILVARA_PCH "Precompile the headers most sources include" ON)

set(ILVARA_PCH_HEADERS
    <algorithm> <functional> <memory> <optional> <vector>
    <QByteArray> <QDateTime> <QDebug> <QDir> <QFile> <QHash> <QList> <QObject> <QPointer>
    <QString> <QStringList> <QVariant>
    <QtQml/qqmlregistration.h> <QCoroTask> <nlohmann/json.hpp>)

# -Wpedantic changes what the compiler predefines (__cpp_runtime_arrays), so a
# header compiled without it is refused by sources compiled with it: the whole
# target gets it (the code Qt generates is clean of it too).
function(ilvara_precompile target)
  if(ILVARA_PCH)
    target_precompile_headers(${target} PRIVATE ${ILVARA_PCH_HEADERS} ${ARGN})
    target_compile_options(${target} PRIVATE -Wpedantic)
  endif()
endfunction()
