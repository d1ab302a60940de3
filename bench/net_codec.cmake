# The net codec benchmark: framing, byte buffers and serializers, with the protocol-buffers twins of the
# gateway records for comparison.
include(${PROJECT_SOURCE_DIR}/tests/net/proto/CodecTestProto.cmake)
target_link_libraries(${target} PRIVATE tetherorb_net tetherorb_net_testproto)
