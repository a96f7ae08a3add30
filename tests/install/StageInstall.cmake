# Installs the build BUILD into the staging folder STAGE as a package puts it under /usr:
#     cmake -DBUILD=build/test -DSTAGE=build/test/stage -P tests/install/StageInstall.cmake
file(REMOVE_RECURSE ${STAGE})
set(ENV{DESTDIR} ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr
                COMMAND_ERROR_IS_FATAL ANY)
