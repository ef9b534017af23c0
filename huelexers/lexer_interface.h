// lexer_interface.h: the lexer library protocol of Scintilla-based editors,
// as the editor sees it: the document interface it hands a lexer, and the
// version-5 lexer interface (ILexer5, Version() == lvRelease5) a lexer
// object implements. Declared here from the protocol's published
// description; the layout (order of the virtual functions, argument types,
// calling convention) is what a host built against it expects, and the test
// with the real editor checks it.
#ifndef HUELEXERS_LEXER_INTERFACE_H
#define HUELEXERS_LEXER_INTERFACE_H

#include <cstddef>

#if defined(_WIN32)
#define HUE_SCI_METHOD __stdcall
#define HUE_LEXILLA_CALL __stdcall
#else
#define HUE_SCI_METHOD
#define HUE_LEXILLA_CALL
#endif

namespace Scintilla {

// Positions in the document, in bytes.
using Sci_Position = std::ptrdiff_t;
using Sci_PositionU = std::size_t;

// Versions of the document interface and of the lexer interface.
enum { dvRelease4 = 2 };
enum { lvRelease4 = 2, lvRelease5 = 3 };

// The editor's document, as the lexer reaches it.
class IDocument {
public:
    virtual int HUE_SCI_METHOD Version() const = 0;
    virtual void HUE_SCI_METHOD SetErrorStatus(int status) = 0;
    virtual Sci_Position HUE_SCI_METHOD Length() const = 0;
    virtual void HUE_SCI_METHOD GetCharRange(char* buffer, Sci_Position position, Sci_Position lengthRetrieve) const = 0;
    virtual char HUE_SCI_METHOD StyleAt(Sci_Position position) const = 0;
    virtual Sci_Position HUE_SCI_METHOD LineFromPosition(Sci_Position position) const = 0;
    virtual Sci_Position HUE_SCI_METHOD LineStart(Sci_Position line) const = 0;
    virtual int HUE_SCI_METHOD GetLevel(Sci_Position line) const = 0;
    virtual int HUE_SCI_METHOD SetLevel(Sci_Position line, int level) = 0;
    virtual int HUE_SCI_METHOD GetLineState(Sci_Position line) const = 0;
    virtual int HUE_SCI_METHOD SetLineState(Sci_Position line, int state) = 0;
    virtual void HUE_SCI_METHOD StartStyling(Sci_Position position) = 0;
    virtual bool HUE_SCI_METHOD SetStyleFor(Sci_Position length, char style) = 0;
    virtual bool HUE_SCI_METHOD SetStyles(Sci_Position length, const char* styles) = 0;
    virtual void HUE_SCI_METHOD DecorationSetCurrentIndicator(int indicator) = 0;
    virtual void HUE_SCI_METHOD DecorationFillRange(Sci_Position position, int value, Sci_Position fillLength) = 0;
    virtual void HUE_SCI_METHOD ChangeLexerState(Sci_Position start, Sci_Position end) = 0;
    virtual int HUE_SCI_METHOD CodePage() const = 0;
    virtual bool HUE_SCI_METHOD IsDBCSLeadByte(char ch) const = 0;
    virtual const char* HUE_SCI_METHOD BufferPointer() = 0;
    virtual int HUE_SCI_METHOD GetLineIndentation(Sci_Position line) = 0;
    virtual Sci_Position HUE_SCI_METHOD LineEnd(Sci_Position line) const = 0;
    virtual Sci_Position HUE_SCI_METHOD GetRelativePosition(Sci_Position positionStart,
                                                            Sci_Position characterOffset) const = 0;
    virtual int HUE_SCI_METHOD GetCharacterAndWidth(Sci_Position position, Sci_Position* pWidth) const = 0;

protected:
    ~IDocument() = default;
};

// The lexer interface of version 4 ...
class ILexer4 {
public:
    virtual int HUE_SCI_METHOD Version() const = 0;
    virtual void HUE_SCI_METHOD Release() = 0;
    virtual const char* HUE_SCI_METHOD PropertyNames() = 0;
    virtual int HUE_SCI_METHOD PropertyType(const char* name) = 0;
    virtual const char* HUE_SCI_METHOD DescribeProperty(const char* name) = 0;
    virtual Sci_Position HUE_SCI_METHOD PropertySet(const char* key, const char* val) = 0;
    virtual const char* HUE_SCI_METHOD DescribeWordListSets() = 0;
    virtual Sci_Position HUE_SCI_METHOD WordListSet(int n, const char* wl) = 0;
    virtual void HUE_SCI_METHOD Lex(Sci_PositionU startPos, Sci_Position lengthDoc, int initStyle,
                                    IDocument* pAccess) = 0;
    virtual void HUE_SCI_METHOD Fold(Sci_PositionU startPos, Sci_Position lengthDoc, int initStyle,
                                     IDocument* pAccess) = 0;
    virtual void* HUE_SCI_METHOD PrivateCall(int operation, void* pointer) = 0;
    virtual int HUE_SCI_METHOD LineEndTypesSupported() = 0;
    virtual int HUE_SCI_METHOD AllocateSubStyles(int styleBase, int numberStyles) = 0;
    virtual int HUE_SCI_METHOD SubStylesStart(int styleBase) = 0;
    virtual int HUE_SCI_METHOD SubStylesLength(int styleBase) = 0;
    virtual int HUE_SCI_METHOD StyleFromSubStyle(int subStyle) = 0;
    virtual int HUE_SCI_METHOD PrimaryStyleFromStyle(int style) = 0;
    virtual void HUE_SCI_METHOD FreeSubStyles() = 0;
    virtual void HUE_SCI_METHOD SetIdentifiers(int style, const char* identifiers) = 0;
    virtual int HUE_SCI_METHOD DistanceToSecondaryStyles() = 0;
    virtual const char* HUE_SCI_METHOD GetSubStyleBases() = 0;
    virtual int HUE_SCI_METHOD NamedStyles() = 0;
    virtual const char* HUE_SCI_METHOD NameOfStyle(int style) = 0;
    virtual const char* HUE_SCI_METHOD TagsOfStyle(int style) = 0;
    virtual const char* HUE_SCI_METHOD DescriptionOfStyle(int style) = 0;

protected:
    ~ILexer4() = default;
};

// ... and of version 5, which the editor asks for.
class ILexer5 : public ILexer4 {
public:
    virtual const char* HUE_SCI_METHOD GetName() = 0;
    virtual int HUE_SCI_METHOD GetIdentifier() = 0;
    virtual const char* HUE_SCI_METHOD PropertyGet(const char* key) = 0;

protected:
    ~ILexer5() = default;
};

// Fold levels (IDocument::SetLevel).
enum {
    FoldLevelBase = 0x400,
    FoldLevelWhiteFlag = 0x1000,
    FoldLevelHeaderFlag = 0x2000,
    FoldLevelNumberMask = 0x0FFF,
};

} // namespace Scintilla

// The library's C functions, looked up by name.
using LexerFactoryFunction = Scintilla::ILexer5* (*)();

#endif
