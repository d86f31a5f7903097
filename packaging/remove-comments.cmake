# Run by CPack before it packs (CPACK_PRE_BUILD_SCRIPTS), on the files it
# has installed and stripped: removes the compilers' .comment and .note
# sections from the programs and the module, as dh_strip does, so that
# only what they use is shipped.
file(GLOB_RECURSE files LIST_DIRECTORIES false
  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin/*" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/libexec/*")
foreach(file IN LISTS files)
  execute_process(COMMAND "${CPACK_TABULON_OBJCOPY}" --remove-section=.comment --remove-section=.note "${file}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy failed on ${file}")
  endif()
endforeach()
