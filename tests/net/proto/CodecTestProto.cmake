# The protocol-buffers messages of the codec tests and benchmarks, compiled once into a small library.
# Included by tests/net and bench/net_codec.cmake; whichever comes first defines the target.
if(NOT TARGET tetherorb_net_testproto)
    set(_codec_proto_out ${CMAKE_BINARY_DIR}/generated/codectest)
    file(MAKE_DIRECTORY ${_codec_proto_out})
    add_library(tetherorb_net_testproto STATIC ${CMAKE_CURRENT_LIST_DIR}/CodecTest.proto)
    protobuf_generate(TARGET tetherorb_net_testproto LANGUAGE cpp APPEND_PATH PROTOC_OUT_DIR ${_codec_proto_out})
    target_include_directories(tetherorb_net_testproto SYSTEM PUBLIC ${_codec_proto_out})
    target_link_libraries(tetherorb_net_testproto PUBLIC protobuf::libprotobuf)
endif()
