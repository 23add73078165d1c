/*
 * Maps product keys to names, points and prices through a fixed table, and to store ids through
 * the content texts. A purchase sends the store id to the host activity; the result comes back
 * later as a store id, is mapped to its key again, and reaches the delegate held here. Credited
 * points go to the player state and are announced by an event.
 */
#include "PurchaseUtils.h"

#include "EntityManager.h"
#include "HostActivity.h"
#include "PlayerState.h"
#include "PurchaseDialog.h"
#include "Text.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/NativeBridge.h"
#include "engine/UserDefault.h"

namespace Qel {
namespace {

// The key is a reference, so each row must be bound to a string that lives as long as the table,
// as the class's static keys do; a temporary would leave it dangling.
struct Product {
    const std::string& key;
    const char* name;
    int64_t points;
    const char* price;
};

const Product PRODUCTS[] = {
    {PurchaseUtils::PRODUCT_1500PT, "1,500pt", 1500, "¥120"},
    {PurchaseUtils::PRODUCT_5000PT, "5,000pt", 5000, "¥360"},
    {PurchaseUtils::PRODUCT_10000PT, "10,000pt", 10000, "¥600"},
    {PurchaseUtils::PRODUCT_20000PT, "20,000pt", 20000, "¥1,080"},
};

// The returned pointer leads into the static table, so callers need not free it; null means the
// key is no product.
const Product* findProduct(const std::string& key) {
    for (const auto& product : PRODUCTS) {
        if (product.key == key) return &product;
    }
    return nullptr;
}

// Not owned: nothing here deletes it or notices its end, so whoever registers a delegate has to
// replace it or set null before that object goes.
InappPurchaseDelegate* g_delegate = nullptr;

}  // namespace

std::string PurchaseUtils::getProductName(const std::string& key) {
    const Product* product = findProduct(key);
    return product ? product->name : "";
}

int64_t PurchaseUtils::getVirtualMoney(const std::string& key) {
    const Product* product = findProduct(key);
    return product ? product->points : 0;
}

std::string PurchaseUtils::getProductId(const std::string& key) {
    Text text(key);
    return text.get_sentence();
}

std::string PurchaseUtils::getPriceString(const std::string& key) {
    const std::string sku = getProductId(key);
    if (sku.empty()) return "";
    return engine::UserDefault::getInstance()->getStringForKey(sku.c_str());
}

void PurchaseUtils::setItemPriceToUserDefault(const std::string& key) {
    const std::string sku = getProductId(key);
    if (sku.empty()) {
        engine::log("[PurchaseUtils::setItemPriceToUserDefault()] no store product id for %s", key.c_str());
        return;
    }
    const Product* product = findProduct(key);
    auto* defaults = engine::UserDefault::getInstance();
    // For "product_1500pt" the text "¥120" is filed under its store id, where getPriceString looks
    // it up. A key outside the table that still has a store id gets an empty price.
    defaults->setStringForKey(sku.c_str(), product ? product->price : "");
    defaults->flush();
}

std::string PurchaseUtils::productIdToProduct(const std::string& sku) {
    // Without this check an empty sku would equal the empty id of a product that has no store id,
    // and that product would be returned.
    if (sku.empty()) return "";
    for (const auto& product : PRODUCTS) {
        if (getProductId(product.key) == sku) return product.key;
    }
    return "";
}

void PurchaseUtils::setDelegate(InappPurchaseDelegate* delegate) { g_delegate = delegate; }

InappPurchaseDelegate* PurchaseUtils::getDelegate() { return g_delegate; }

// Only starts the purchase: no points are added here, since the outcome arrives separately through
// the host's entry points.
void PurchaseUtils::callPurchaseApi(const std::string& key) {
    const std::string sku = getProductId(key);
    if (sku.empty()) {
        engine::log("[PurchaseUtils::callPurchaseApi()] no store product id for %s", key.c_str());
        return;
    }
    engine::NativeBridge::callStaticVoidMethod(HostActivity::CLASS_NAME, "requestPurchasing_Java",
                                               HostActivity::SIG_STRING, sku);
}

void PurchaseUtils::creditVirtualMoney(int64_t points) {
    // The points are added before the event goes out, so that listeners reading the balance find
    // the new amount.
    EntityManager::getInstance().get_player_state()->addVirtualMoney(points);
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(PurchaseDialog::NOTICE_PURCHASE_SUCCESS);
}

}  // namespace Qel
