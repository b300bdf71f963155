import VexloDezedozUI

// The HeadingL text style: a key's translation (`key`) or a verbatim `text`.
VexloText {
    textStyle: Fonts.HeadingL
}
