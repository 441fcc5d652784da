#pragma once

#include "host/globals.h"

#include <functional>
#include <type_traits>
#include <vector>

// The program-wide objects of one run. The program context fills them and is the only code that
// writes them; everything else reads them through the names in host/globals.h.
struct TProgramObjects {
    TKibletConfigList* KibletConfigs = nullptr;
    TKibletConfig* CurrentKiblet = nullptr;
    TKibletModule* CurrentModule = nullptr;
    TApp* App = nullptr;
    TCopyright* SiteLinks = nullptr;
    TOptions* Options = nullptr;
    TSys* Sys = nullptr;
    TGroupList* Groups = nullptr;
    TGroupCategoryConfigList* GroupCategories = nullptr;
    TGroupNoticeList* GroupNotices = nullptr;
    TMainFormInstance* MainFormInstance = nullptr;
    TKibletInterface* KibletHook = nullptr;
    TDmDB* DmDB = nullptr;
    TDmMainMenu* DmMainMenu = nullptr;
    TAnyDB_Firedac_Firebird* AnyDB = nullptr;
};

// Owner of the program-wide objects of a run: the program makes one at start and the objects in
// their fixed order (app/), a test makes one with just what it needs. At most one exists at a
// time. Objects are released in the reverse order of their adding, and their names read null
// again, when the context is released or goes away.
class TProgramContext {
public:
    TProgramContext();
    ~TProgramContext();
    TProgramContext(const TProgramContext&) = delete;
    TProgramContext& operator=(const TProgramContext&) = delete;

    // The context of this run; null before one is made and after it went away.
    static TProgramContext* Running();

    // Takes AObject into the slot and owns it from now on. Answers AObject.
    template <typename T>
    T* Add(T* TProgramObjects::*ASlot, std::type_identity_t<T>* AObject)
    {
        return AddObject(Objects().*ASlot, AObject);
    }
    // Puts an object someone else owns into the slot (a test's own database object, the running
    // Kiblet's configuration record); the slot is cleared at its place in the release order.
    template <typename T>
    T* Use(T* TProgramObjects::*ASlot, std::type_identity_t<T>* AObject)
    {
        T*& slot = Objects().*ASlot;
        slot = AObject;
        FReleases.push_back([&slot] { slot = nullptr; });
        return AObject;
    }
    // The same as Add for a program-wide object of the running Kiblet, whose module keeps its slot.
    template <typename T>
    T* AddObject(T*& ASlot, std::type_identity_t<T>* AObject)
    {
        ASlot = AObject;
        if (AObject)
            FReleases.push_back([&ASlot] {
                T* object = ASlot;
                ASlot = nullptr;
                delete object;
            });
        return AObject;
    }
    // A release step of its own at this place in the order (a Kiblet module freeing its objects).
    void AddRelease(std::function<void()> ARelease) { FReleases.push_back(std::move(ARelease)); }

    // Releases everything, last added first.
    void Release();
    int Count() const { return static_cast<int>(FReleases.size()); }

private:
    static TProgramObjects& Objects();

    std::vector<std::function<void()>> FReleases;
};
