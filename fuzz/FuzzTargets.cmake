# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzz targets, with the source and the libraries of each; read by the
# fuzz build and by the replay of the corpus in the tests.
set(QUOTIDOR_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(QUOTIDOR_FUZZ_TARGETS day_file settings_file str_to_date date_entry)
set(QUOTIDOR_FUZZ_SOURCE_day_file ${QUOTIDOR_FUZZ_DIR}/DayFileFuzz.cpp)
set(QUOTIDOR_FUZZ_LIBS_day_file quotidor_storage)
set(QUOTIDOR_FUZZ_SOURCE_settings_file ${QUOTIDOR_FUZZ_DIR}/SettingsFileFuzz.cpp)
set(QUOTIDOR_FUZZ_LIBS_settings_file quotidor_storage)
set(QUOTIDOR_FUZZ_SOURCE_str_to_date ${QUOTIDOR_FUZZ_DIR}/StrToDateFuzz.cpp)
set(QUOTIDOR_FUZZ_LIBS_str_to_date quotidor_runtime)
set(QUOTIDOR_FUZZ_SOURCE_date_entry ${QUOTIDOR_FUZZ_DIR}/DateEntryFuzz.cpp)
set(QUOTIDOR_FUZZ_LIBS_date_entry quotidor_window)
