#pragma once
// The receiver of store results, registered with Qel::PurchaseUtils (the points dialog while
// it is open).
#include <string>

namespace Qel {

class InappPurchaseDelegate {
public:
    // A purchase of the product went through; the receiver credits it.
    virtual void onSuccess(const std::string& productKey) { (void)productKey; }
    virtual void onCancel() {}
    virtual void onPurchaseComplete() {}

protected:
    // Not deleted through this interface.
    ~InappPurchaseDelegate() = default;
};

}  // namespace Qel
