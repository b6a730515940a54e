// Resource ids of the order form: page templates, their controls and the form's texts.
#pragma once

// Page templates of the eleven steps.
#define IDD_ORDER_WELCOME      2041
#define IDD_ORDER_DISTRIBUTORS 2042
#define IDD_ORDER_DISTRIBUTOR  2043
#define IDD_ORDER_PRODUCTS     2044
#define IDD_ORDER_TOTALS       2045
#define IDD_ORDER_CUSTOMER     2046
#define IDD_ORDER_PAYMENT      2047
#define IDD_ORDER_COMMENT      2048
#define IDD_ORDER_PREVIEW      2049
#define IDD_ORDER_OUTPUT       2050
#define IDD_ORDER_FINISH       2051

// Page controls. Several pages reuse the same numbers for their own fields.
#define IDC_ORDER_SHOP         101   // distributor page: opens the online shop
#define IDC_ORDER_MAIL         106   // output page
#define IDC_ORDER_SAVE         107
#define IDC_ORDER_PRINT        108
#define IDC_ORDER_FIELD        200   // text or entry field of a page; products: quantity 0 (200-205)
#define IDC_ORDER_ENTRY1       201   // first entry field (201-208)
#define IDC_ORDER_ENTRY2       202
#define IDC_ORDER_ENTRY3       203
#define IDC_ORDER_ENTRY4       204
#define IDC_ORDER_ENTRY5       205
#define IDC_ORDER_ENTRY6       206
#define IDC_ORDER_ENTRY7       207
#define IDC_ORDER_ENTRY8       208
#define IDC_ORDER_RADIO0       220   // payment methods 0-5 (220-225)
#define IDC_ORDER_TEXT0        280   // page text; products: name 0 (280-285); totals: 280-282
#define IDC_ORDER_TEXT1        281
#define IDC_ORDER_TEXT2        282
#define IDC_ORDER_TEXT3        283   // payment: label of the account
#define IDC_ORDER_TEXT4        284   // payment: label of the bank
#define IDC_ORDER_PRICEHEAD    289   // products: head of the price column
#define IDC_ORDER_PRICE0       290   // products: unit price 0 (290-295)
#define IDC_ORDER_LIST         401   // distributor list
#define IDC_ORDER_PICTURE      2070  // finish page's picture (program bitmap 2070)

// Texts.
#define IDS_ORDER_TITLE        3100  // title prefix, followed by the product's name
#define IDS_ORDER_STEP1        3101  // step titles and subtitles 3101-3122
#define IDS_ORDER_RULE_X       3130  // rule messages; $PRODSOURCE, $PRODDEPEND
#define IDS_ORDER_RULE_I       3131
#define IDS_ORDER_RULE_D       3132
#define IDS_ORDER_RULE_ASK     3133  // question appended to each rule message
#define IDS_ORDER_RULE_T       3134
#define IDS_ORDER_RULE_U       3135
#define IDS_ORDER_RULE_S       3136
#define IDS_ORDER_MAILKEY      3178  // Blowfish key of the mailed order (a multiple of 8 bytes)
#define IDS_ORDER_NOMAIL       3179  // this payment method cannot be mailed
#define IDS_ORDER_CFGNOTSAVED  3180  // order.cfg could not be saved; $FILE, $error
#define IDS_ORDER_DONE         3181  // closing message after an order; $PROGRAM
#define IDS_ORDER_FILENAME     3182  // proposed file name after the product's name
#define IDS_ORDER_TRANSFER     3183  // transfer notice before the bank details
#define IDS_ORDER_NOTDONE      3184  // closing message without an order; $PROGRAM
#define IDS_ORDER_EXPIRED1     3185  // expiry notice, two parts; $PROG
#define IDS_ORDER_EXPIRED2     3186
#define IDS_ORDER_AMOUNTS      3190  // subtotal|shipping|total
#define IDS_ORDER_OPERATIONS   3191  // mailed|printed|saved
#define IDS_ORDER_OUTPUTDONE   3192  // $OPERATION
#define IDS_ORDER_OUTPUTFAILED 3193  // $OPERATION
#define IDS_ORDER_SAVETITLE    3194
#define IDS_ORDER_PAYMETHODS   3195  // methods 0-5
#define IDS_ORDER_SECTIONS     3196  // five section titles of the order text
#define IDS_ORDER_PRICENOTE    3197  // before the currency: "all prices in"
#define IDS_ORDER_CANCEL       3198  // cancel question of the frame
#define IDS_ORDER_MAILTITLE    3199  // mail dialog title|subject suffix
#define IDS_ORDER_WELCOME1     3287  // welcome text; $PROG
#define IDS_ORDER_WELCOME2     3288  // $PROGRAM
#define IDS_ORDER_WELCOME3     3289  // small print, two parts
#define IDS_ORDER_WELCOME4     3290
