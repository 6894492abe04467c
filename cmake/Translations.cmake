# Translations beside the program: Resources/Languages/nalo_<lang>.qm compiled from our .ts sources,
# and Qt's own catalogue as qt_<lang>.qm. "uk" stands for English in this program, so its Qt file is
# Qt's (empty) English catalogue, never Qt's Ukrainian one.
set(DOVRANE_LANGUAGES zh_CN zh_TW uk)
set(DOVRANE_LANGUAGE_DIR ${CMAKE_BINARY_DIR}/bin/Resources/Languages)

# Where Debian's qttranslations5-l10n puts Qt's catalogues.
set(QT_TRANSLATIONS_DIR "" CACHE PATH "Folder of Qt's own .qm catalogues")
if(NOT QT_TRANSLATIONS_DIR)
  if(TARGET Qt5::qmake)
    get_target_property(_dovrane_qmake Qt5::qmake IMPORTED_LOCATION)
    execute_process(COMMAND ${_dovrane_qmake} -query QT_INSTALL_TRANSLATIONS
                    OUTPUT_VARIABLE _dovrane_qt_tr OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT _dovrane_qt_tr OR NOT EXISTS "${_dovrane_qt_tr}/qt_zh_CN.qm")
    set(_dovrane_qt_tr /usr/share/qt5/translations)
  endif()
  set(QT_TRANSLATIONS_DIR ${_dovrane_qt_tr} CACHE PATH "Folder of Qt's own .qm catalogues" FORCE)
endif()

set(_dovrane_qm_files)
foreach(lang ${DOVRANE_LANGUAGES})
  set(_ts ${CMAKE_SOURCE_DIR}/Resources/Languages/nalo_${lang}.ts)
  set(_qm ${DOVRANE_LANGUAGE_DIR}/nalo_${lang}.qm)
  add_custom_command(OUTPUT ${_qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DOVRANE_LANGUAGE_DIR}
    COMMAND Qt5::lrelease -silent ${_ts} -qm ${_qm}
    DEPENDS ${_ts}
    COMMENT "Compiling translations nalo_${lang}.qm"
    VERBATIM)
  list(APPEND _dovrane_qm_files ${_qm})
endforeach()

# Qt's catalogues: qt_<lang>.qm is a meta-catalogue that loads qtbase_<lang>.qm and friends from its own
# folder, so those travel with it. A failed load of any of them fails the whole catalogue.
function(dovrane_copy_qt_catalogue source_lang target_lang)
  set(_meta ${QT_TRANSLATIONS_DIR}/qt_${source_lang}.qm)
  if(NOT EXISTS ${_meta})
    message(WARNING "Qt's catalogue ${_meta} is missing (Debian package qttranslations5-l10n); "
                    "qt_${target_lang}.qm is left out")
    return()
  endif()
  set(_out ${DOVRANE_LANGUAGE_DIR}/qt_${target_lang}.qm)
  set(_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${DOVRANE_LANGUAGE_DIR}
                COMMAND ${CMAKE_COMMAND} -E copy ${_meta} ${_out})
  set(_depends ${_meta})
  set(_outputs ${_out})
  if(source_lang STREQUAL target_lang)
    foreach(module qtbase qtscript qtmultimedia qtxmlpatterns)
      set(_part ${QT_TRANSLATIONS_DIR}/${module}_${source_lang}.qm)
      if(EXISTS ${_part})
        list(APPEND _commands COMMAND ${CMAKE_COMMAND} -E copy ${_part} ${DOVRANE_LANGUAGE_DIR}/)
        list(APPEND _depends ${_part})
        list(APPEND _outputs ${DOVRANE_LANGUAGE_DIR}/${module}_${source_lang}.qm)
      endif()
    endforeach()
  endif()
  add_custom_command(OUTPUT ${_outputs} ${_commands} DEPENDS ${_depends}
                     COMMENT "Copying Qt's catalogue as qt_${target_lang}.qm" VERBATIM)
  set(_dovrane_qm_files ${_dovrane_qm_files} ${_outputs} PARENT_SCOPE)
endfunction()

dovrane_copy_qt_catalogue(zh_CN zh_CN)
dovrane_copy_qt_catalogue(zh_TW zh_TW)
# English: Qt's own texts are English already; its English catalogue is empty and has no parts.
dovrane_copy_qt_catalogue(en uk)

add_custom_target(DovraneTranslations ALL DEPENDS ${_dovrane_qm_files})
# The resource copy would otherwise race with the translations into the same folder.
add_dependencies(DovraneTranslations DovraneResources)
if(TARGET Dovrane)
  add_dependencies(Dovrane DovraneTranslations)
endif()
