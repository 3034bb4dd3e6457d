# What several stages share: the one switch between the wide (AVX2) and plain vector paths.
target_sources(tarvelin_pipeline
    PRIVATE
        common/WideVectors.h
)
