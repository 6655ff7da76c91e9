# One place for the language standard, the warnings and the Qt safety defines of every target.
add_library(vestrel_common INTERFACE)
target_compile_features(vestrel_common INTERFACE cxx_std_20)
target_compile_options(vestrel_common INTERFACE
    -Wall -Wextra -Wpedantic -Wold-style-cast -Wnon-virtual-dtor -Wshadow
    $<$<BOOL:${VESTREL_WERROR}>:-Werror>)
target_compile_definitions(vestrel_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_USE_QSTRINGBUILDER
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DISABLE_DEPRECATED_UP_TO=0x060400)
