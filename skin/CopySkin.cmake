# cmake -DSOURCE=<skin folder> -DTARGET=<program folder>\skin -P CopySkin.cmake
file(COPY "${SOURCE}/" DESTINATION "${TARGET}"
     FILES_MATCHING PATTERN "*.xml" PATTERN "*.png" PATTERN "*.html"
     PATTERN "tools" EXCLUDE)
