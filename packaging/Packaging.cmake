# Installation layout and the Debian package (scripts/package.sh runs cpack -G DEB).
#   /usr/bin/varnek, /usr/bin/varnek-cli
#   /usr/share/varnek/        shipped data, copied into each user's folder on first use
#   /usr/share/varnek/samples sample projects (CSV as kept in the sources, and as documents)
#   desktop entry, MIME type, hicolor icons, man pages, /usr/share/doc/varnek (copyright, guide)
include(GNUInstallDirs)
set(pkg_dir ${PROJECT_SOURCE_DIR}/packaging)

if(TARGET varnek)
  install(TARGETS varnek RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS varnek-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(share_data ${CMAKE_INSTALL_DATADIR}/varnek)
foreach(f GcData.XML AreaData.XML AreaExp.XML Source.Sys Stock.ini)
  if(EXISTS ${PROJECT_SOURCE_DIR}/data/${f})
    install(FILES ${PROJECT_SOURCE_DIR}/data/${f} DESTINATION ${share_data})
  endif()
endforeach()

# Sample projects: every CSV of data/ as it is, and as a recalculated document the open
# dialog shows, made by this build's varnek-cli with the shipped library.
file(GLOB sample_csvs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*.csv)
set(sample_docs)
foreach(csv IN LISTS sample_csvs)
  get_filename_component(stem ${csv} NAME_WE)
  set(doc ${CMAKE_BINARY_DIR}/samples/${stem}.VKD)
  add_custom_command(OUTPUT ${doc}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/samples
    COMMAND ${CMAKE_COMMAND} -E env VARNEK_HOME=${CMAKE_BINARY_DIR}/bin
            $<TARGET_FILE:varnek-cli> sheet ${csv} --refresh -o ${doc}
    DEPENDS ${csv} varnek-cli varnek_data VERBATIM)
  list(APPEND sample_docs ${doc})
endforeach()
add_custom_target(varnek_samples DEPENDS ${sample_docs})
install(FILES ${sample_csvs} ${sample_docs} DESTINATION ${share_data}/samples OPTIONAL)

install(FILES ${pkg_dir}/varnek.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg_dir}/varnek.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${pkg_dir}/icons/scalable/varnek.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${pkg_dir}/icons/${size}x${size}/varnek.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The guide beside the built program too, so 帮助 → 使用指南 works from the build folder.
add_custom_target(varnek_guide
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/docs/guide ${CMAKE_BINARY_DIR}/bin/guide)
if(TARGET varnek)
  add_dependencies(varnek varnek_guide)
endif()

# Documentation: the copyright file, the Debian changelog, the guide with its pictures.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/varnek)
install(FILES ${pkg_dir}/copyright DESTINATION ${doc_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/guide/ DESTINATION ${doc_dir}/guide
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")

# Man pages from --help (help2man), and the changelog, compressed as Debian wants them.
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
set(gz_files)
if(GZIP)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/pkg/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/pkg
    COMMAND ${CMAKE_COMMAND} -E copy ${pkg_dir}/changelog ${CMAKE_BINARY_DIR}/pkg/changelog
    COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/pkg/changelog
    DEPENDS ${pkg_dir}/changelog VERBATIM)
  list(APPEND gz_files ${CMAKE_BINARY_DIR}/pkg/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/pkg/changelog.gz DESTINATION ${doc_dir} OPTIONAL)
endif()
if(HELP2MAN AND GZIP)
  set(man_targets varnek-cli)
  if(TARGET varnek)
    list(APPEND man_targets varnek)
  endif()
  foreach(prog IN LISTS man_targets)
    set(page ${CMAKE_BINARY_DIR}/pkg/${prog}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/pkg
      COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${HELP2MAN} --no-info --no-discard-stderr
              --name=Varnek钢结构算量 --section=1 --output=${page} $<TARGET_FILE:${prog}>
      COMMAND ${GZIP} -9nf ${page}
      DEPENDS ${prog} VERBATIM)
    list(APPEND gz_files ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 OPTIONAL)
  endforeach()
endif()
add_custom_target(varnek_package_files DEPENDS ${gz_files} varnek_samples)

set(CPACK_PACKAGE_NAME varnek)
set(CPACK_PACKAGE_VENDOR "Varnek developers")
set(CPACK_PACKAGE_CONTACT "Varnek developers <varnek@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "steel structure quantity take-off (Varnek钢结构算量)")
set(CPACK_PACKAGE_DESCRIPTION "Estimators type one row per steel part (type, specification and
grade from a steel library, a length formula and a count formula); the
program computes weights and paint areas, sums parts into members,
aggregates the steel, prints working papers, exchanges sheets with Excel
and saves its own .VKD documents. The package holds the desktop program
varnek and the command-line tool varnek-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://varnek.example.org/)
# Chinese faces the sheets and printouts ask for; SVG for the scalable icon in Qt.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-uming, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
