#pragma once
// A row of fixed spots with the customers lined up on them: the checkout's queue. Spot 0 is at the
// counter; a line longer than the spots puts every extra customer on the last one.
//
// Scene data fields: "_arrGridPos" (list of refs to the spot objects, in order).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

class MartCustomer;

class PositionArea : public eng::Component {
public:
    std::vector<eng::Handle<eng::Transform>> _arrGridPos;
    std::vector<eng::Handle<MartCustomer>> queuingCustomers;

    void onCreate() override;

    int MaxCnt() const;
    // Spot `idx`, or the last spot beyond the end; none without spots.
    eng::Transform* GetPosition(int idx) const;
    // The spot of the customer's place in line; none when it is not queued.
    eng::Transform* GetPosition(const MartCustomer* customer);
    // -1 when absent.
    int GetIndex(const MartCustomer* customer);
    // A queued customer keeps its place; otherwise it joins the end. Its index.
    int AddObject(MartCustomer* customer);
    // Everyone behind moves up one place.
    void RemoveObject(const MartCustomer* customer);
    // The customers in line now, first first (gone ones dropped).
    std::vector<MartCustomer*> Customers();

private:
    void Prune();
};
