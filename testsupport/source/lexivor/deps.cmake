# The rule-package helpers of the test support write packages with the rule
# format's library (lexivor_format) and hand them to the checker as files.
target_link_libraries(qx_testsupport_rules PUBLIC lexivor_format)
