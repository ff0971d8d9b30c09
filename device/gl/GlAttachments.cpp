/*
 * Puts the mip and slices of a view on a framebuffer's attachment point, the depth variant
 * building on the general one.
 */
#include "device/gl/GlAttachments.h"

void attachView(GLuint framebuffer, GLenum attachment, const View *view, const AttachmentRange *range) {
    // The range isn't read here, so it may be null along with the view.
    if (!view) {
        glNamedFramebufferTexture(framebuffer, attachment, 0, 0);
        return;
    }
    GLenum target = view->glTarget;
    bool single = target == GL_TEXTURE_2D || target == GL_TEXTURE_2D_MULTISAMPLE || target == GL_TEXTURE_1D;
    if (single || range->layered) glNamedFramebufferTexture(framebuffer, attachment, view->glTexture, range->mip);
    else glNamedFramebufferTextureLayer(framebuffer, attachment, view->glTexture, range->mip, range->firstSlice);
}

void attachDepthView(GLuint framebuffer, const DepthStencilView *view) {
    // Both points are emptied first, or a depth-only view would keep the previous view's stencil.
    glNamedFramebufferTexture(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    glNamedFramebufferTexture(framebuffer, GL_DEPTH_ATTACHMENT, 0, 0);
    if (view) attachView(framebuffer, view->hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, view, &view->range);
}
