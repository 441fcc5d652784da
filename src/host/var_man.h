#pragma once

#include <functional>
#include <vector>

// Owner of the program-wide objects. Each registered object is freed in the reverse order of
// registration and its variable is cleared, so every variable reads null after release.
class TVarMan {
public:
    TVarMan() = default;
    TVarMan(const TVarMan&) = delete;
    TVarMan& operator=(const TVarMan&) = delete;
    ~TVarMan() { Clear(); }

    // Clears P; when AObject is set, stores it in P and takes ownership. Answers AObject.
    template <typename T>
    T* AddObject(T* AObject, T*& P)
    {
        P = nullptr;
        if (AObject) {
            P = AObject;
            T** slot = &P;
            FList.push_back([slot] {
                delete *slot;
                *slot = nullptr;
            });
        }
        return AObject;
    }

    void Clear()
    {
        while (!FList.empty()) {
            auto release = std::move(FList.back());
            FList.pop_back();
            release();
        }
    }

    int Count() const { return static_cast<int>(FList.size()); }

    void CreateGlobalVariants() {}

private:
    std::vector<std::function<void()>> FList;
};
