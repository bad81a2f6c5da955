<?xml version="1.0" encoding="utf-8"?>
<!--
  The chapters of the custom table of contents: one "chapter" per group below a "custom"
  element (the "groups/custom" element of a project's Quillet.xml, or the "custom" root of
  the chapters a site definitions file declares), named by its section key (the group
  names from the top joined with "__"), with the group's title as its "description".
  A document without custom groups gives an empty "toc".
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="utf-8" indent="yes"/>

  <xsl:template match="/">
    <toc>
      <xsl:apply-templates select="(/custom | //groups/custom)[1]/group[@name]" mode="chapter"/>
    </toc>
  </xsl:template>

  <xsl:template match="group" mode="chapter">
    <xsl:param name="parent" select="''"/>
    <xsl:variable name="key">
      <xsl:if test="$parent != ''">
        <xsl:value-of select="concat($parent, '__')"/>
      </xsl:if>
      <xsl:value-of select="@name"/>
    </xsl:variable>
    <chapter name="{$key}">
      <description>
        <xsl:value-of select="normalize-space(description)"/>
      </description>
    </chapter>
    <xsl:apply-templates select="group[@name]" mode="chapter">
      <xsl:with-param name="parent" select="$key"/>
    </xsl:apply-templates>
  </xsl:template>
</xsl:stylesheet>
