#pragma once
// The protobuf messages the "pb" script module knows: every message compiled into the program
// (the generated pool) plus descriptor files added at run time. Each Lua state has its own
// (LuaState::protos()), so a replaced state loads its schema afresh. Main thread only.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class ProtoPool {
public:
    ProtoPool();
    ProtoPool(const ProtoPool&) = delete;
    ProtoPool& operator=(const ProtoPool&) = delete;

    // Adds a descriptor file (its imports must be known already). Adding a file again with the
    // same content succeeds and changes nothing (a script may load its schema twice). False
    // with a reason when it does not build, or another file of that name is known.
    bool AddFile(const google::protobuf::FileDescriptorProto& file, std::string* error = nullptr);
    // Adds every file of a serialized FileDescriptorSet (protoc --descriptor_set_out).
    bool AddFileSet(std::string_view serialized, std::string* error = nullptr);

    // A message type by full name ("swish.net.Login"), null when unknown.
    const google::protobuf::Descriptor* FindMessage(std::string_view fullName) const;
    // A new empty message of that type (generated class when compiled in, else dynamic).
    std::unique_ptr<google::protobuf::Message> New(const google::protobuf::Descriptor* type);

private:
    google::protobuf::DescriptorPool pool_;
    google::protobuf::DynamicMessageFactory factory_;
    std::map<std::string, std::string> added_;  // file name -> its serialized descriptor
};

}  // namespace engine
