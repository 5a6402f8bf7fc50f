# Run by cpack once the package's tree is staged: adds lintian's overrides to it.
set(overrides "${CPACK_TEMPORARY_DIRECTORY}/usr/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(CHMOD "${overrides}" "${overrides}/.." PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
file(COPY_FILE "${CPACK_MOSAIKO_LINTIAN_OVERRIDES}" "${overrides}/mosaiko")
file(CHMOD "${overrides}/mosaiko" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
