# The distribution disk: <build>/distribution holds the compressed files
# (.KV5, LZHUF) from which KVSETUP's utilities restore the optional parts
# of the system. Map it as drive A: (KV_DRIVES=...;A=<build>/distribution)
# to restore KVUSAGE with its help file, or APPSCOUT with the search
# database. Only what this build makes is packed: KVUSAGE and its help
# file, APPSCOUT, and the search database once their targets exist.
set(KV_DISTRIBUTION_DIR ${PROJECT_BINARY_DIR}/distribution)
set(distribution_files "")

# Packs `source` (a file this build makes, through `depends`) as `name`.
function(kv_distribution_pack source name)
  set(target_file ${KV_DISTRIBUTION_DIR}/${name})
  add_custom_command(OUTPUT ${target_file}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_DISTRIBUTION_DIR}
                     COMMAND kvpack ${source} ${target_file}
                     DEPENDS kvpack ${ARGN}
                     COMMENT "Packing ${name} for the distribution disk"
                     VERBATIM)
  set(distribution_files ${distribution_files} ${target_file} PARENT_SCOPE)
endfunction()

if(TARGET kvusage)
  kv_distribution_pack($<TARGET_FILE:kvusage> KVUSAGE.KV5 kvusage)
endif()
if("kvusage" IN_LIST KV_HELP_SOURCES)
  kv_distribution_pack(${PROJECT_BINARY_DIR}/help/KVUSAGE.HLP QLOG_HLP.KV5 ${PROJECT_BINARY_DIR}/help/KVUSAGE.HLP)
endif()
if(TARGET appscout)
  kv_distribution_pack($<TARGET_FILE:appscout> APPSCOUT.KV5 appscout)
endif()
set(copy_commands "")
if(TARGET kv_search_database)
  # The search database comes packed already.
  foreach(name FSEARCH0.KV5 FSEARCH1.KV5)
    list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_BINARY_DIR}/librarian/${name}
         ${KV_DISTRIBUTION_DIR}/${name})
  endforeach()
endif()

add_custom_target(kv_distribution_disk ALL
                  COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_DISTRIBUTION_DIR}
                  ${copy_commands}
                  DEPENDS ${distribution_files}
                  VERBATIM)
if(TARGET kv_search_database)
  add_dependencies(kv_distribution_disk kv_search_database)
endif()
