# The camera or decoder frame as it arrives: its pixel layouts, views of its planes, small YUV pictures and
# the BT.601 conversion to BGRA.
target_sources(tarvelin_pipeline
    PRIVATE
        planes/Bt601.cpp
        planes/Bt601.h
        planes/FramePlanes.cpp
        planes/PlaneViews.cpp
        planes/PlaneViews.h
        planes/YuvPicture.cpp
        planes/YuvPicture.h
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/tarvelin/pipeline/planes/FramePlanes.h
)
