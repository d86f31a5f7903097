# The Debian packages, both from one build: `cpack -G DEB` in the build
# folder (scripts/package.sh builds them with Debian's build flags) makes
#
#   tabulon-export  the command tabulon-export and the reader process
#                   tabulon-reader, which both programs start; it needs
#                   no Qt widget or GUI library (a server takes it alone);
#   tabulon         the window, its desktop entry, icons and metainfo; it
#                   depends on tabulon-export for the reader process.
#
# Each has its copyright file and the changelog in /usr/share/doc/PACKAGE.
# The packages are native (version 1.0.0, no Debian revision): the packaging
# is part of the project's own source, so the changelog is changelog.gz.
# The libraries the programs link come from dpkg-shlibdeps (and those the
# command loads for a database or a workbook are named); the window also
# needs Qt's platform plugins, which no program links directly, its font file
# (Tahoma's metrics, from fonts-wine, loaded at run time) and a Japanese font
# for its Japanese texts.

set(TABULON_MAINTAINER "Tabulon developers <tabulon@example.org>")
set(TABULON_PACKAGE_VERSION ${PROJECT_VERSION})

# The libraries each package's programs use, with their licences, for the
# copyright files (one line each, as a field's continuation lines).
set(TABULON_LIBRARIES_command
  " libmdb of MDB Tools (libmdb3): LGPL-2+ (LGPL-2)"
  " GLib (libglib2.0-0): LGPL-2.1+ (LGPL-2.1)"
  " libseccomp (libseccomp2): LGPL-2.1 (LGPL-2.1)"
  " SQLite (libsqlite3-0): public domain"
  " libxlsxwriter (libxlsxwriter4): BSD-2-Clause, its temporary files' code MPL-2.0 (MPL-2.0;"
  "  /usr/share/doc/libxlsxwriter4/copyright), with minizip (libminizip1) and zlib (zlib1g): Zlib,"
  "  and OpenSSL's libcrypto (libssl3): Apache-2.0 (Apache-2.0)"
  " Qt 6 Core (libqt6core6): LGPL-3 or GPL-2 (LGPL-3, GPL-2)"
  " the GNU C++ runtime (libstdc++6, libgcc-s1; the reader process has the parts it uses linked in):"
  "  GPL-3+ with the GCC Runtime Library Exception (GPL-3)"
  " the GNU C library (libc6): LGPL-2.1+ (LGPL-2.1)")
set(TABULON_LIBRARIES_window
  " Qt 6 Widgets, Gui and Core (libqt6widgets6, libqt6gui6, libqt6core6): LGPL-3 or GPL-2 (LGPL-3, GPL-2)"
  " the GNU C++ runtime (libstdc++6, libgcc-s1): GPL-3+ with the GCC Runtime Library Exception (GPL-3)"
  " the GNU C library (libc6): LGPL-2.1+ (LGPL-2.1)"
  " and, through the package tabulon-export, the reader process's libraries:"
  " libmdb of MDB Tools (libmdb3): LGPL-2+ (LGPL-2)"
  " GLib (libglib2.0-0): LGPL-2.1+ (LGPL-2.1)"
  " libseccomp (libseccomp2): LGPL-2.1 (LGPL-2.1)")
set(TABULON_PACKAGE_window tabulon)
set(TABULON_PACKAGE_command tabulon-export)

# The changelog, compressed as a distribution keeps it.
set(packaging ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${packaging}/changelog @ONLY)
add_custom_command(OUTPUT ${packaging}/changelog.gz
  COMMAND gzip -9n -c ${packaging}/changelog > ${packaging}/changelog.gz
  DEPENDS ${packaging}/changelog ${CMAKE_CURRENT_LIST_DIR}/changelog.in
  COMMENT "Debian changelog, compressed")
add_custom_target(tabulon_changelog ALL DEPENDS ${packaging}/changelog.gz)

foreach(component window command)
  set(package ${TABULON_PACKAGE_${component}})
  list(JOIN TABULON_LIBRARIES_${component} "\n" TABULON_PACKAGE_LIBRARIES)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${packaging}/${package}/copyright @ONLY)
  install(FILES ${packaging}/${package}/copyright ${packaging}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_PACKAGE_NAME tabulon)
set(CPACK_PACKAGE_VENDOR "Tabulon")
set(CPACK_PACKAGE_CONTACT "${TABULON_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/remove-comments.cmake)
set(CPACK_TABULON_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL command window)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TABULON_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TABULON_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SOURCE tabulon)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_COMMAND_PACKAGE_NAME tabulon-export)
# The typed outputs' libraries, which the command loads when it writes a
# database or a workbook (output/TablesLibraries.h) and dpkg-shlibdeps
# cannot see.
set(CPACK_DEBIAN_COMMAND_PACKAGE_DEPENDS "libsqlite3-0, libxlsxwriter4, libminizip1")
set(CPACK_DEBIAN_COMMAND_DESCRIPTION "Access 2000 database tables to text, SQLite or Excel, without a window
tabulon-export lists the user tables of an Access 2000 database file (.mdb),
and writes one table or every table as tab-separated text, CSV or JSON Lines,
in the locale's code page or another encoding, or the whole database with its
column types into a SQLite database or an Excel workbook. It never changes a
database: the file is read by a separate reader process in a sandbox.
.
This package holds the command and the reader process that the window of the
package tabulon also uses.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME tabulon)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS
  "tabulon-export (= ${TABULON_PACKAGE_VERSION}), qt6-qpa-plugins, fonts-wine, fonts-ipafont-gothic | fonts-noto-cjk")
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "viewer and TSV exporter for Access 2000 databases
Tabulon opens an Access 2000 database file (.mdb) read-only, lists its user
tables, shows the selected table in a grid and writes it to a tab-separated
text file. Its interface and messages are Japanese.
.
The command tabulon-export, in its own package, does the same without a
window.")
include(CPack)
