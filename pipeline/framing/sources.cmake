# The minimap found in the camera frame by itself and kept there: the finder (a full search, and a quick
# re-fit near a known quad) and the follower that runs it on every analysed frame.
target_sources(tarvelin_pipeline
    PRIVATE
        framing/EdgeLines.cpp
        framing/EdgeLines.h
        framing/EdgeRefiner.cpp
        framing/EdgeRefiner.h
        framing/LumaView.cpp
        framing/LumaView.h
        framing/MinimapFinder.cpp
        framing/MinimapFollower.cpp
        framing/MinimapLook.cpp
        framing/MinimapLook.h
        framing/QuadCandidates.cpp
        framing/QuadCandidates.h
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/tarvelin/pipeline/framing/MinimapFinder.h
        include/tarvelin/pipeline/framing/MinimapFollower.h
)
