veldrin_core_tests(common
    common/NumberTextTest.cpp
    common/TextTest.cpp
    common/ValueRecordTest.cpp
)
