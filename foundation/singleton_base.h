#pragma once
// Process-wide instance of a plain class, made on first use and never destroyed (so it outlives
// every static that might still call it at exit). Derived classes keep their constructor private and
// befriend SingletonBase<T>.
template <class T>
class SingletonBase {
public:
    // Made once even when two threads ask for the first time together.
    static T& inst() {
        static T* instance = new T();
        return *instance;
    }

    SingletonBase(const SingletonBase&) = delete;
    SingletonBase& operator=(const SingletonBase&) = delete;

protected:
    SingletonBase() = default;
    ~SingletonBase() = default;
};
