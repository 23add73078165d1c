#pragma once
// The four point products (keys, names, points, store product ids, price texts) and the
// store purchase through the host activity. A product's store product id is the text of the
// content database whose key is the product key; its price text lives in the user-default
// store under that id. The result comes back through the host's entry points to the one
// registered delegate.
#include <cstdint>
#include <string>

namespace Qel {

class InappPurchaseDelegate;

class PurchaseUtils {
public:
    PurchaseUtils() = delete;

    inline static const std::string PRODUCT_1500PT = "product_1500pt";
    inline static const std::string PRODUCT_5000PT = "product_5000pt";
    inline static const std::string PRODUCT_10000PT = "product_10000pt";
    inline static const std::string PRODUCT_20000PT = "product_20000pt";

    // "" and 0 for a key that is not a product.
    static std::string getProductName(const std::string& key);
    static int64_t getVirtualMoney(const std::string& key);
    static std::string getProductId(const std::string& key);
    // "" when absent, and for a product without a store product id.
    static std::string getPriceString(const std::string& key);
    // A product without a store product id is skipped (its price would be filed under "").
    static void setItemPriceToUserDefault(const std::string& key);
    // The first product whose store product id is the sku; "" when none (an empty sku or a
    // product without a store product id never matches).
    static std::string productIdToProduct(const std::string& sku);

    static void setDelegate(InappPurchaseDelegate* delegate);
    static InappPurchaseDelegate* getDelegate();
    static void callPurchaseApi(const std::string& key);

    // Adds points to the player (saved) and tells the screens showing them to redraw.
    static void creditVirtualMoney(int64_t points);
};

}  // namespace Qel
