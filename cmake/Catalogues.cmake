# The interface's message catalogues: po/<code>.po compiled by GNU gettext's msgfmt into
# <build>/locale/<code>/LC_MESSAGES/wobbleway.mo, where the program looks beside itself, and
# installed under share/locale. English is the texts themselves and needs no catalogue.
find_program(WOB_MSGFMT msgfmt REQUIRED)
file(GLOB WOB_PO_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
set(WOB_MO_FILES "")
foreach(po IN LISTS WOB_PO_FILES)
  get_filename_component(code ${po} NAME_WE)
  set(mo ${PROJECT_BINARY_DIR}/locale/${code}/LC_MESSAGES/wobbleway.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/locale/${code}/LC_MESSAGES
    COMMAND ${WOB_MSGFMT} --check -o ${mo} ${po}
    DEPENDS ${po}
    COMMENT "Catalogue ${code}")
  list(APPEND WOB_MO_FILES ${mo})
  install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_DATADIR}/locale/${code}/LC_MESSAGES)
endforeach()
add_custom_target(wob_catalogues ALL DEPENDS ${WOB_MO_FILES})
add_dependencies(wobbleway wob_catalogues)
