veldrin_core_tests(common
    common/MiniJsonTest.cpp
    common/NumberTextTest.cpp
    common/TextTest.cpp
    common/ValueRecordTest.cpp
)
