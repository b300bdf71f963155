import VexloDezedozUI

// The HeadingS text style: a key's translation (`key`) or a verbatim `text`.
VexloText {
    textStyle: Fonts.HeadingS
}
