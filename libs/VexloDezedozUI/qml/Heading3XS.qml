import VexloDezedozUI

// The Heading3XS text style: a key's translation (`key`) or a verbatim `text`.
VexloText {
    textStyle: Fonts.Heading3XS
}
