/*
 * Fixes the argument and result types of the callbacks that other code passes around. These are
 * aliases, so two names with the same signature are one type. Raising a kind with a result returns
 * the value of the last binding that ran: a calleeInt2Bool whose bindings give true, then false,
 * yields false, and an empty one also yields false. Textures and bundles arrive as shared
 * pointers, so a handler that copies the pointer keeps the payload alive after the call.
 */
#pragma once
// The game's named callback types. Each is a multicast Callee; the name lists the argument kinds,
// the digit 2 and the result kind (or only the result kind when there is no argument).
#include <any>
#include <string>

#include "foundation/asset_types.h"
#include "foundation/callee.h"

namespace eng {
// Declared only, since the callback type needs no more than a pointer to it.
class GameObject;
}

using calleeVoid = Callee<void()>;
using calleeStr2Void = Callee<void(const std::string&)>;
using calleeInt2Void = Callee<void(int)>;
using calleeIntInt2Void = Callee<void(int, int)>;
using calleeBool2Void = Callee<void(bool)>;
using calleeBytes2Void = Callee<void(const Bytes&)>;
using calleeTex2Void = Callee<void(const TexturePtr&)>;
using calleeAB2Void = Callee<void(const AssetBundlePtr&)>;
using calleeStrTex2Void = Callee<void(const std::string&, const TexturePtr&)>;
using calleeStrBytes2Void = Callee<void(const std::string&, const Bytes&)>;
using calleeInt2Bool = Callee<bool(int)>;
using calleeInt = Callee<int()>;
using calleeInt2Int = Callee<int(int)>;
using calleeInt2Str = Callee<std::string(int)>;
using calleeIntStr2Void = Callee<void(int, const std::string&)>;
using calleeStrAB2Void = Callee<void(const std::string&, const AssetBundlePtr&)>;
using calleeBytes2Bytes = Callee<Bytes(const Bytes&)>;
using calleeSceneObj2Void = Callee<void(eng::GameObject*)>;
using calleeObject2Void = Callee<void(const std::any&)>;
using calleeBool = Callee<bool()>;
// T is used exactly as written: calleeT2Void<int> is the same type as calleeInt2Void, but
// calleeT2Void<std::string> takes its argument by value and so differs from calleeStr2Void.
template <class T>
using calleeT2Void = Callee<void(T)>;

// The same types under one name, for code that spells them DelegateDef::calleeVoid.
struct DelegateDef {
    using calleeVoid = ::calleeVoid;
    using calleeStr2Void = ::calleeStr2Void;
    using calleeInt2Void = ::calleeInt2Void;
    using calleeIntInt2Void = ::calleeIntInt2Void;
    using calleeBool2Void = ::calleeBool2Void;
    using calleeBytes2Void = ::calleeBytes2Void;
    using calleeTex2Void = ::calleeTex2Void;
    using calleeAB2Void = ::calleeAB2Void;
    using calleeStrTex2Void = ::calleeStrTex2Void;
    using calleeStrBytes2Void = ::calleeStrBytes2Void;
    using calleeInt2Bool = ::calleeInt2Bool;
    using calleeInt = ::calleeInt;
    using calleeInt2Int = ::calleeInt2Int;
    using calleeInt2Str = ::calleeInt2Str;
    using calleeIntStr2Void = ::calleeIntStr2Void;
    using calleeStrAB2Void = ::calleeStrAB2Void;
    using calleeBytes2Bytes = ::calleeBytes2Bytes;
    using calleeSceneObj2Void = ::calleeSceneObj2Void;
    using calleeObject2Void = ::calleeObject2Void;
    using calleeBool = ::calleeBool;
    // Hands its parameter to the global template, so a callback made under either spelling fits
    // the other.
    template <class T>
    using calleeT2Void = ::calleeT2Void<T>;
};
