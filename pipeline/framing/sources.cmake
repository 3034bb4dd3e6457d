# The minimap found in the camera frame by itself and kept there: the finder (a full search, and a quick
# re-fit near a known quad) and the follower that runs it on every analysed frame.
target_sources(tarvelin_pipeline
    PRIVATE
        framing/MinimapFinder.cpp
        framing/MinimapFollower.cpp
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/tarvelin/pipeline/framing/MinimapFinder.h
        include/tarvelin/pipeline/framing/MinimapFollower.h
)
