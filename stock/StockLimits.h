#pragma once

#include "Limits.h"

// The longest texts the stock tables hold, for what the stock windows take; the database test of
// the limits compares each with the schema.
namespace vz::limits {

inline constexpr int StockCodeLength = 3;             // STORE.STNO, BALATYPE.BTNO, UNITINFO.UINO
inline constexpr int StoreNameLength = 20;            // STORE.STNAME
inline constexpr int BalaTypeNameLength = 20;         // BALATYPE.BTNAME
inline constexpr int SupplierCategoryNameLength = 16; // UNITTYPE.UTNAME
inline constexpr int SupplierNameLength = 20;         // UNITINFO.UINAME
inline constexpr int SupplierShortNameLength = 10;    // UNITINFO.UISHORTNAME
inline constexpr int SupplierLinkmanLength = 12;      // UNITINFO.LINKMAN
inline constexpr int SupplierTelLength = 20;          // UNITINFO.TEL
inline constexpr int SupplierAddressLength = 30;      // UNITINFO.ADRESS
inline constexpr int SupplierRemarkLength = 50;       // UNITINFO.REMARK
inline constexpr int SupplierBankLength = 30;         // UNITINFO.BANK
inline constexpr int SupplierTaxNoLength = 20;        // UNITINFO.TAXNO
inline constexpr int PaperNoLength = 15;              // FOODWLB.JHNO
inline constexpr int MaterialRemarkLength = 40;       // FOODWLB.REMARK
inline constexpr int MaterialLineRemarkLength = 50;   // FOODWLMXB.REMARK
inline constexpr int SaleRemarkLength = 50;           // XSB.REMARK
inline constexpr int PaymentNoLength = 15;            // SUPPLYPAY.SPNO
// GYSJSWLB.PZHM is text without a width: the settlement keeps a voucher number this short.
inline constexpr int VoucherLength = 30;

} // namespace vz::limits
